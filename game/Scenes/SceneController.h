#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "engine/Events.h"
#include "engine/Group.h"

namespace game {

// What a scene drives: the home and game controllers implement this. Built once, at the scene's first
// visit, and reused, so each must reset its per-visit state in startPlay.
class SceneController {
public:
    virtual ~SceneController() = default;
    virtual void startPlay() = 0;   // before the show transition
    virtual void readyPlay() = 0;   // after it
    virtual void hidePlay() = 0;    // before the hide transition
    virtual void endPlay() = 0;     // after it
    virtual void updateFrame() {}   // every frame while the game scene is shown
    // A platform event; the home scene passes none.
    virtual void systemEvent(std::optional<eng::SystemEvent> event) { (void)event; }
};

using HomeControllerFactory = std::function<std::unique_ptr<SceneController>(eng::Group& group)>;
using GameControllerFactory =
    std::function<std::unique_ptr<SceneController>(eng::Group& baseGroup, eng::Group& tileGroup)>;

// The game's own controllers.
std::unique_ptr<SceneController> makeHomeController(eng::Group& group);
std::unique_ptr<SceneController> makeGameController(eng::Group& baseGroup, eng::Group& tileGroup);

}  // namespace game
