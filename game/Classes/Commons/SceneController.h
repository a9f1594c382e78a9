#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/Events.h"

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
    // The controller's part of the automation state dump; null when it has nothing to tell.
    virtual nlohmann::json dumpState() const { return nullptr; }
};

}  // namespace game
