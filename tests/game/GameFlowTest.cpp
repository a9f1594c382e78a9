#include <gtest/gtest.h>

#include "Classes/Data/Services.h"
#include "Classes/GameUIs/ScoreBoard.h"
#include "Classes/Games/ControlManager.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/TileManager.h"
#include "Classes/Games/UIManager.h"
#include "Classes/Games/UnitManager.h"
#include "Classes/Units/Snake.h"
#include "Classes/Units/Toad.h"
#include "Main.h"
#include "Scenes/Game.h"
#include "TestApp.h"

namespace game::test {
namespace {

using eng::TouchPhase;
using games::GameStatus;

// A whole game through the real scenes: logo, home, the game scene with its controller, and back.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The advertising question was answered in an earlier run, so the home screen asks nothing.
        app.writeDocument("optionfile.json", R"({"consent": "consent"})");
        startApp(2024);
        app.run(3700);  // the logo and the fade to the home screen
        ASSERT_EQ(scene(), "Home");
    }
    std::string scene() { return app.rt->scenes().currentName().value_or(""); }
    void tap(double x, double y) {
        app.rt->touch().inject(TouchPhase::Began, x, y);
        app.rt->touch().inject(TouchPhase::Ended, x, y);
    }
    games::GameManager& game() {
        auto* gameScene = dynamic_cast<Game*>(app.rt->scenes().find("Game"));
        return dynamic_cast<games::GameManager&>(*gameScene->controller());
    }
    units::Snake& snake() { return *game().unitManager->getSnake(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app.advance(1000.0 / 60);
        }
    }

    TestApp app;
};

TEST_F(GameFlowTest, SteerEatDieByAToadAndReturnHome) {
    EXPECT_EQ(findGameManager(), nullptr) << "no game scene yet";
    tap(320, 900);
    ASSERT_NE(findGameManager(), nullptr);
    EXPECT_EQ(findGameManager()->dumpState()["status"], "doing");
    ASSERT_EQ(scene(), "Game");
    EXPECT_EQ(game().status, GameStatus::Doing);
    game().tileManager->rocks.clear();  // a straight run for the test

    // Steer with the d-pad: drag right from where the finger lands.
    app.rt->touch().inject(TouchPhase::Began, 300, 500);
    EXPECT_TRUE(game().controlManager->isDpadVisible());
    app.rt->touch().inject(TouchPhase::Moved, 360, 500);
    frames(30);
    EXPECT_EQ(snake().arrow, 1);
    EXPECT_GT(snake().x, 320);
    app.rt->touch().inject(TouchPhase::Ended, 360, 500);

    // Keyboard: held Up steers, its release clears the command.
    onKey(Key::Up, true);
    frames(2);
    EXPECT_EQ(snake().arrow, 4);
    onKey(Key::Up, false);
    EXPECT_EQ(game().controlManager->arrow, -1);

    // Eat a frog set down just ahead of the head.
    auto& units = *game().unitManager;
    auto frog = units::Frog::build<units::Frog>({&units, 99, snake().x, snake().y - 40, 1, "frog"});
    frog->setStatus(units::FrogStatus::Wait);
    units.units.push_back(std::move(frog));
    frames(30);
    EXPECT_EQ(game().uiManager->scoreBoard->score, 1);
    frames(30);
    EXPECT_EQ(snake().marks.size(), 6u);

    // A toad on the head kills it: 2500 ms of death, 500 ms of "fail", then the result.
    auto toad = units::Frog::build<units::Toad>({&units, 100, snake().x, snake().y, 1, "toad"});
    toad->setStatus(units::FrogStatus::Wait);
    units.units.push_back(std::move(toad));
    frames(2);
    EXPECT_EQ(snake().mode, units::SnakeMode::Headup);
    frames(150);  // 2500 ms
    EXPECT_EQ(snake().mode, units::SnakeMode::End);
    EXPECT_EQ(game().status, GameStatus::Fail);
    frames(31);
    EXPECT_EQ(game().status, GameStatus::Result);

    // Declining on the continue board ends the game: the score is saved, then home.
    game().setStatus(GameStatus::Change);
    EXPECT_EQ(services::userManager().gameNumber("best"), 2);
    frames(7);
    EXPECT_EQ(scene(), "Home");
    frames(10);
    EXPECT_EQ(game().unitManager->units.size(), 0u) << "hiding the scene cleared the units";
    EXPECT_TRUE(game().tileManager->rocks.empty());
    EXPECT_FALSE(game().controlManager->base()->isVisible);

    // The next visit starts a new game on the same controller.
    games::GameManager* first = &game();
    tap(320, 900);
    EXPECT_EQ(&game(), first);
    EXPECT_EQ(game().status, GameStatus::Doing);
    EXPECT_EQ(game().uiManager->scoreBoard->score, 0);
    EXPECT_EQ(snake().marks.size(), 5u);
}

TEST_F(GameFlowTest, ThePauseKeyPausesTheGame) {
    onKey(Key::Left, true);
    onKey(Key::Left, false);
    EXPECT_EQ(scene(), "Home");
    tap(320, 900);
    frames(1);
    onKey(Key::Pause, true);
    EXPECT_EQ(game().status, GameStatus::Pause);
}

// Each control mode, as the option board stores it, steers the snake to the right and back up.
class GameFlowModes : public GameFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(GameFlowModes, TheChosenModeSteersTheSnake) {
    services::userManager().setOptions("button", GetParam());
    tap(320, 900);
    ASSERT_EQ(game().status, GameStatus::Doing);
    game().tileManager->rocks.clear();  // an open field, whatever the seed laid
    EXPECT_EQ(game().controlManager->mode, GetParam());
    EXPECT_EQ(snake().button, GetParam());
    eng::Touch& touch = app.rt->touch();
    switch (GetParam()) {
        case 1:  // swipe right
            touch.inject(TouchPhase::Began, 200, 500);
            touch.inject(TouchPhase::Moved, 260, 505);
            touch.inject(TouchPhase::Ended, 300, 510);
            break;
        case 2:  // tap on the right half: a clockwise quarter turn from up
            tap(500, 500);
            break;
        default:  // drag the d-pad right and hold
            touch.inject(TouchPhase::Began, 200, 500);
            touch.inject(TouchPhase::Moved, 260, 505);
            break;
    }
    frames(20);
    EXPECT_EQ(snake().arrow, 1);
    EXPECT_GT(snake().x, 320);
    if (GetParam() == 3) {
        touch.inject(TouchPhase::Ended, 260, 505);
    }
    const double x = snake().x;
    frames(20);
    EXPECT_GT(snake().x, x) << "the snake goes on in its direction once the finger is up";
}

INSTANTIATE_TEST_SUITE_P(ControlModes, GameFlowModes, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace game::test
