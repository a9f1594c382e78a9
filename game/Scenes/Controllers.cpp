#include "Classes/Games/GameManager.h"
#include "Scenes/PlaceholderController.h"
#include "Scenes/SceneController.h"

namespace game {

// HomeManager takes this place once it exists.
std::unique_ptr<SceneController> makeHomeController(eng::Group& group) {
    return std::make_unique<PlaceholderController>(group, PlaceholderController::Exit{"Game"}, true);
}

std::unique_ptr<SceneController> makeGameController(eng::Group& baseGroup, eng::Group& tileGroup) {
    return std::make_unique<games::GameManager>(baseGroup, tileGroup);
}

}  // namespace game
