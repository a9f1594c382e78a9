#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/GameUIs/Heart.h"
#include "Classes/GameUIs/ScoreBoard.h"
#include "Classes/Games/ControlManager.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/TileManager.h"
#include "Classes/Games/UIManager.h"
#include "Classes/Games/UnitManager.h"
#include "Classes/Units/Frog.h"
#include "Classes/Units/Poison.h"
#include "Classes/Units/Snake.h"
#include "Classes/Units/Toad.h"
#include "TestApp.h"

namespace game::test {

// A game controller over the real services on a headless phone (640 x 1280), driven frame by frame
// without the scene around it. Rocks are taken away after the start, so that the snake's path
// depends only on the test, unless a test lays its own.
class GameFixture : public ::testing::Test {
protected:
    explicit GameFixture(eng::DeviceInfo device = TestApp::phone());
    // With a step of the test's own (plug-ins, save files) before the services are created.
    GameFixture(eng::DeviceInfo device, const std::function<void(TestApp&)>& beforeServices);
    ~GameFixture() override;

    // Control mode for the next start (the option "button").
    void setMode(int mode);
    // startPlay and readyPlay: the controller is in "doing" with the snake at the centre.
    void startGame();
    // Moves the clock by `ms` and runs one frame: tweens, then the controller's frame.
    void frame(double ms);
    // Frames of `stepMs` until `ms` have passed.
    void run(double ms, double stepMs = 10);

    games::GameManager& game() { return *game_; }
    games::UnitManager& units() { return *game_->unitManager; }
    games::ControlManager& controls() { return *game_->controlManager; }
    games::TileManager& tiles() { return *game_->tileManager; }
    games::UIManager& ui() { return *game_->uiManager; }
    gameuis::Heart& heart() { return *ui().heart; }
    units::Snake& snake() { return *units().getSnake(); }

    // A creature of kind T placed at (x, y) heading `arrow`, appended to the units.
    template <class T>
    T& place(const std::string& name, double x, double y, int arrow) {
        auto creature = units::Frog::build<T>({&units(), 0, x, y, arrow, name});
        T& ref = *creature;
        units().units.push_back(std::move(creature));
        return ref;
    }
    // The creatures, without the snake.
    std::vector<units::Frog*> creatures();

    // Sound keys played since the fixture was built, in order ("shot1", ...).
    std::vector<std::string> sounds();
    long countSound(const std::string& key);
    void clearSounds() { soundsBefore_ = app.backend.recordedAudio().played().size(); }

    void touch(eng::TouchPhase phase, double x, double y) { app.rt->touch().inject(phase, x, y); }

    TestApp app;

private:
    std::unique_ptr<games::GameManager> game_;
    std::size_t soundsBefore_ = 0;
};

}  // namespace game::test
