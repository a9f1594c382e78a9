/*
 * Checks the game controller's status changes and its frame clock: what each status switches on or
 * off, how long it lasts, and how much time a frame may count. The tests start from a running
 * game, set statuses directly and move the clock by hand. The time the controller has counted is
 * read back from the "toad" timer, the snake's position or timesum.
 */
#include <gtest/gtest.h>

#include "Classes/Data/Services.h"
#include "GameFixture.h"

namespace game::test {
namespace {

using games::GameStatus;

class GameManagerTest : public GameFixture {
protected:
    // The tests therefore begin in Doing, with no frame run yet.
    void SetUp() override { startGame(); }
};

TEST_F(GameManagerTest, ReadyPlaysItsSoundStartsTheSaveDataAndEntersDoing) {
    EXPECT_EQ(sounds(), std::vector<std::string>{"item1"}) << "the one sound of a game's start";
    EXPECT_EQ(game().status, GameStatus::Doing);
    EXPECT_EQ(services::userManager().gameNumber("adsCount"), 6);
    EXPECT_EQ(controls().status, "doing");
    EXPECT_TRUE(controls().button("pause")->isVisible());
    EXPECT_EQ(ui().scoreBoard->score, 0);
    EXPECT_EQ(heart().lifesum, 0);
}

TEST_F(GameManagerTest, ALateFrameAdvancesTheGameByTwentyMs) {
    frame(100);
    // Of the 100 ms only 20 count. The snake covers 640 in 3500 ms, so it moves up by 20 x 640 /
    // 3500, about 3.66, from 320 to about 316.34.
    EXPECT_NEAR(snake().y, 320 - 20 * 640.0 / 3500, 1e-9);
    EXPECT_DOUBLE_EQ(units().timesums.at("toad"), 20);
}

TEST_F(GameManagerTest, AfterAPauseTheFirstFrameCountsOnlyTheTimeSinceDoing) {
    frame(10);
    game().setStatus(GameStatus::Pause);
    EXPECT_FALSE(controls().button("pause")->isVisible());
    // The minute passes in the app alone, as updateFrame() isn't called. Only the 10 ms before the
    // pause and the 5 after it count, 15 in all; a clock left at its old mark would add a capped
    // 20 instead of 5.
    app.backend.advance(60000);
    app.rt->frame();
    game().setStatus(GameStatus::Resume);
    EXPECT_EQ(game().status, GameStatus::Doing);
    frame(5);
    EXPECT_DOUBLE_EQ(units().timesums.at("toad"), 15);
}

TEST_F(GameManagerTest, ASystemEventResetsTheFrameClockWithoutPausing) {
    // These 15 ms pass before the event and are dropped by it; without the reset the next frame
    // would count 15 + 5 = 20.
    app.backend.advance(15);
    game().systemEvent(eng::SystemEvent::Suspend);
    frame(5);
    EXPECT_EQ(game().status, GameStatus::Doing);
    EXPECT_DOUBLE_EQ(units().timesums.at("toad"), 5);
}

// The screen is kept awake while the snake moves, never on a board or away from the game.
TEST_F(GameManagerTest, TheScreenStaysAwakeOnlyWhileTheGameIsInPlay) {
    const eng::Device& device = app.rt->device();
    EXPECT_TRUE(device.screenKeptOn()) << "doing";
    // The steps form one road through a single game, so their order matters. Resume and Continue
    // lead back to play, which is why the screen is awake after them.
    const std::pair<GameStatus, bool> road[] = {
        {GameStatus::Pause, false},  {GameStatus::Resume, true}, {GameStatus::Fail, false},
        {GameStatus::Result, false}, {GameStatus::Continue, true}, {GameStatus::Change, false},
    };
    for (const auto& [status, awake] : road) {
        game().setStatus(status);
        EXPECT_EQ(device.screenKeptOn(), awake) << toString(status);
    }
    // Back in play first, so that it is hidePlay() that lets the screen sleep and not the Change
    // before it.
    game().setStatus(GameStatus::Doing);
    game().hidePlay();
    EXPECT_FALSE(device.screenKeptOn()) << "leaving the game scene";
}

TEST_F(GameManagerTest, FailLastsFiveHundredMsOfClampedTimeThenResult) {
    game().setStatus(GameStatus::Fail);
    EXPECT_DOUBLE_EQ(game().timegap, 500);
    EXPECT_FALSE(controls().button("pause")->isVisible());
    // 24 frames of 100 ms count 20 each, 480 in all, still short of 500. The 25th reaches 500 and
    // brings the result, although 2500 ms have gone by on the clock.
    for (int n = 0; n < 24; ++n) {
        frame(100);  // each counts 20
    }
    EXPECT_EQ(game().status, GameStatus::Fail);
    EXPECT_DOUBLE_EQ(game().timesum, 480);
    frame(100);
    EXPECT_EQ(game().status, GameStatus::Result);
    EXPECT_EQ(controls().status, "result");
    EXPECT_TRUE(services::best().text()->isVisible);
}

TEST_F(GameManagerTest, AContinueRevivesTheSnakeAndRefillsTheMeterKeepingTheScore) {
    ui().scoreBoard->addScore(4);
    // Dead, then Result, then Continue is the road of a real revival; Continue goes on to Doing by
    // itself within the call.
    snake().setDead(true);
    game().setStatus(GameStatus::Result);
    game().setStatus(GameStatus::Continue);
    EXPECT_EQ(game().status, GameStatus::Doing);
    EXPECT_EQ(snake().mode, units::SnakeMode::Power);
    EXPECT_EQ(heart().lifesum, 10);
    EXPECT_EQ(ui().scoreBoard->score, 4);
    EXPECT_FALSE(services::best().text()->isVisible);
}

TEST_F(GameManagerTest, ChangeSavesTheScoreAndTheBestThenWaitsAHundredMs) {
    ui().scoreBoard->addScore(7);
    game().setStatus(GameStatus::Change);
    // Saved during the status change itself, before any frame has run.
    EXPECT_EQ(services::userManager().gameNumber("best"), 7);
    EXPECT_DOUBLE_EQ(game().timegap, 100);
    // Ends 10 ms before the 100 ms gap is over, so the status must not have moved on.
    run(90);
    EXPECT_EQ(game().status, GameStatus::Change);
}

TEST_F(GameManagerTest, TheDumpHasTheDocumentedFields) {
    // One frame is enough for the first frog to be in the units, still in its "show" status.
    frame(10);
    const nlohmann::json dump = game().dumpState();
    EXPECT_EQ(dump["status"], "doing");
    // These loops check only that the names are there, so a renamed or dropped field fails with
    // its key in the message; the values that matter are compared below.
    for (const char* key : {"timesum", "timegap", "control", "score", "heart", "snake", "units", "timegaps", "rocks",
                            "boards"}) {
        EXPECT_TRUE(dump.contains(key)) << key;
    }
    for (const char* key : {"mode", "arrow", "selectedIndex", "x0", "y0", "dpadVisible"}) {
        EXPECT_TRUE(dump["control"].contains(key)) << key;
    }
    for (const char* key : {"x", "y", "arrow", "mode", "speed", "size", "length", "count", "marks", "traces", "timers"}) {
        EXPECT_TRUE(dump["snake"].contains(key)) << key;
    }
    EXPECT_EQ(dump["snake"]["marks"].size(), 5u);
    EXPECT_EQ(dump["snake"]["mode"], "alive");
    ASSERT_EQ(dump["units"].size(), 1u);
    EXPECT_EQ(dump["units"][0]["name"], "frog");
    EXPECT_EQ(dump["units"][0]["status"], "show");
    EXPECT_EQ(dump["units"][0]["isAlive"], true);
    EXPECT_EQ(dump["heart"]["lifegap"], 10);
    EXPECT_TRUE(dump["timegaps"].contains("arrow"));
}

}  // namespace
}  // namespace game::test
