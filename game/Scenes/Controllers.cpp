#include "Scenes/PlaceholderController.h"
#include "Scenes/SceneController.h"

namespace game {

// HomeManager and GameManager take these places once they exist.
std::unique_ptr<SceneController> makeHomeController(eng::Group& group) {
    return std::make_unique<PlaceholderController>(group, PlaceholderController::Exit{"Game"}, true);
}

std::unique_ptr<SceneController> makeGameController(eng::Group& baseGroup, eng::Group& tileGroup) {
    (void)tileGroup;
    return std::make_unique<PlaceholderController>(
        baseGroup, PlaceholderController::Exit{"Home", eng::SceneEffect::CrossFade, 100}, false);
}

}  // namespace game
