#include "Classes/Homes/HomeManager.h"
#include "Scenes/PlaceholderController.h"
#include "Scenes/SceneController.h"

namespace game {

std::unique_ptr<SceneController> makeHomeController(eng::Group& group) {
    return std::make_unique<homes::HomeManager>(group);
}

// GameManager takes this place once it exists.
std::unique_ptr<SceneController> makeGameController(eng::Group& baseGroup, eng::Group& tileGroup) {
    (void)tileGroup;
    return std::make_unique<PlaceholderController>(
        baseGroup, PlaceholderController::Exit{"Home", eng::SceneEffect::CrossFade, 100}, false);
}

}  // namespace game
