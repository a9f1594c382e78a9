#pragma once

#include <memory>
#include <optional>

#include "Scenes/Controllers.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"

namespace game {

// The game screen: a base group with the tile group above it, the game controller, and frame updates
// from the end of the show until the hide begins.
class Game : public eng::Scene {
public:
    explicit Game(GameControllerFactory factory);

    void create(eng::Group& view) override;
    void show(eng::ScenePhase phase) override;
    void hide(eng::ScenePhase phase) override;

    SceneController* controller() const { return controller_.get(); }
    bool isUpdating() const { return frameListener_.has_value(); }

private:
    void stopUpdates();

    GameControllerFactory factory_;
    std::unique_ptr<SceneController> controller_;
    std::optional<eng::Runtime::FrameListenerId> frameListener_;
};

}  // namespace game
