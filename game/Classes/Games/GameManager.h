#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "Classes/Commons/SceneController.h"
#include "Classes/Data/AdsCaller.h"
#include "Classes/Games/GameStatus.h"
#include "Classes/Games/Point.h"
#include "engine/Group.h"

namespace game::games {

class ControlManager;
class TileManager;
class UIManager;
class UnitManager;

// The controller of the game scene: owns the four managers of a game, turns frame updates into a
// clamped frame time and runs the game's statuses. Built once, at the scene's first visit.
class GameManager : public SceneController, public AdsCaller {
public:
    // A late frame advances the game by this much only: the game slows down rather than skipping.
    static constexpr double maxFrameMs = 20;

    GameManager(eng::Group& baseGroup, eng::Group& tileGroup);
    ~GameManager() override;

    void startPlay() override;
    void readyPlay() override;
    void updateFrame() override;
    void systemEvent(std::optional<eng::SystemEvent> event) override;
    void hidePlay() override;
    void endPlay() override;

    void setStatus(GameStatus next);
    // Called by the advertising service once the advertisement step after a game is over.
    void changeScene() override;
    // (x, y) stepped along a direction code 1 to 8; any other code leaves it unchanged.
    Point getNextPos(double x, double y, int code, double step = 1) const;

    // The "game" group of the state dump.
    nlohmann::json dumpState() const override;

    eng::Group& baseGroup;
    eng::Group& tileGroup;
    double runtime = 0;
    GameStatus status = GameStatus::None;
    double timesum = 0;
    double timegap = 0;

    std::unique_ptr<ControlManager> controlManager;
    std::unique_ptr<TileManager> tileManager;
    std::unique_ptr<UIManager> uiManager;
    std::unique_ptr<UnitManager> unitManager;

private:
    void requestAds();
};

}  // namespace game::games
