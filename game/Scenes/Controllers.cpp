/*
 * Builds the home and game controllers on the groups passed in and hands each to the caller, who
 * owns it, as a SceneController.
 */
#include "Classes/Games/GameManager.h"
#include "Classes/Homes/HomeManager.h"
#include "Scenes/Controllers.h"

namespace game {

std::unique_ptr<SceneController> makeHomeController(eng::Group& group) {
    return std::make_unique<homes::HomeManager>(group);
}

std::unique_ptr<SceneController> makeGameController(eng::Group& baseGroup, eng::Group& tileGroup) {
    return std::make_unique<games::GameManager>(baseGroup, tileGroup);
}

}  // namespace game
