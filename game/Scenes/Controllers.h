/*
 * Defines the factory types through which a scene obtains its controller, and declares two
 * functions matching them, so another builder with the same signature can take their place.
 */
#pragma once

#include <functional>
#include <memory>

#include "Classes/Commons/SceneController.h"
#include "engine/Group.h"

namespace game {

using HomeControllerFactory = std::function<std::unique_ptr<SceneController>(eng::Group& group)>;
using GameControllerFactory =
    std::function<std::unique_ptr<SceneController>(eng::Group& baseGroup, eng::Group& tileGroup)>;

// The game's own controllers.
std::unique_ptr<SceneController> makeHomeController(eng::Group& group);
std::unique_ptr<SceneController> makeGameController(eng::Group& baseGroup, eng::Group& tileGroup);

}  // namespace game
