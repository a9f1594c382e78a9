#include <gtest/gtest.h>

#include "GameFixture.h"

namespace game::test {
namespace {

using units::SnakeMode;

class SnakeTest : public GameFixture {
protected:
    void SetUp() override {
        startGame();
        clearSounds();
    }
    // Moves the head by exactly `distance` along its direction, one step, without the rest of the game.
    void step(double distance) {
        snake().speed = 1;
        snake().update(distance);
    }
};

TEST_F(SnakeTest, StartsAtTheCentreHeadingUpWithFiveSegmentsAtTheHead) {
    EXPECT_DOUBLE_EQ(snake().x, 320);
    EXPECT_DOUBLE_EQ(snake().y, 320);
    EXPECT_EQ(snake().arrow, 4);
    EXPECT_EQ(snake().mode, SnakeMode::Alive);
    EXPECT_DOUBLE_EQ(snake().size, 25);
    ASSERT_EQ(snake().marks.size(), 5u);
    EXPECT_DOUBLE_EQ(snake().length, 125);
    for (const auto& mark : snake().marks) {
        EXPECT_DOUBLE_EQ(mark->x, 320);
        EXPECT_DOUBLE_EQ(mark->y, 320);
    }
}

TEST_F(SnakeTest, SpeedFollowsTheLevelOnAPhoneField) {
    EXPECT_DOUBLE_EQ(snake().speed, 640.0 / 3500);
    snake().setSpeedLevel(10);
    EXPECT_DOUBLE_EQ(snake().speed, 640.0 / 2500);
    EXPECT_DOUBLE_EQ(snake().speed, 0.256);
}

TEST_F(SnakeTest, OverlapCountsVerticalTouchingButNotHorizontal) {
    struct Case {
        double px, py;
        bool overlaps;
    };
    // Head at (320, 320), half-size 25; the other square has half-size 25.
    const Case cases[] = {
        {370, 320, true},    // touches the right side
        {270, 320, true},    // touches the left side
        {370.01, 320, false},
        {320, 370, false},   // touches the bottom side
        {320, 270, false},   // touches the top side
        {320, 369.99, true},
        {360, 360, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(snake().isCollided(c.px, c.py, 25), c.overlaps) << c.px << ", " << c.py;
    }
}

TEST_F(SnakeTest, TurnsPlayTheTurnSoundAndStartAStretchOnlyOnAChange) {
    snake().setArrow(4);
    EXPECT_EQ(countSound("shot1"), 0);
    EXPECT_EQ(snake().traces.size(), 1u);
    snake().turnArrow(1);
    EXPECT_EQ(snake().arrow, 1);
    snake().turnArrow(-1);
    snake().turnArrow(-1);
    EXPECT_EQ(snake().arrow, 3);
    EXPECT_EQ(countSound("shot1"), 3);
    EXPECT_EQ(snake().traces.size(), 4u);
}

TEST_F(SnakeTest, SegmentsSitAtMultiplesOfTheSizeAlongThePath) {
    step(200);  // up: (320, 120)
    ASSERT_DOUBLE_EQ(snake().y, 120);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(snake().marks[k]->x, 320);
        EXPECT_DOUBLE_EQ(snake().marks[k]->y, 120 + 25.0 * static_cast<double>(k + 1));
    }
    // The path never grows beyond the body.
    double total = 0;
    for (const auto& trace : snake().traces) {
        total += trace.length;
    }
    EXPECT_DOUBLE_EQ(total, 125);
}

TEST_F(SnakeTest, SegmentSpacingHoldsAcrossAShortCorner) {
    step(200);              // up to (320, 120)
    snake().setArrow(1);
    step(10);               // right to (330, 120): a stretch shorter than a segment
    snake().setArrow(4);
    step(30);               // up to (330, 90)
    const auto& marks = snake().marks;
    // 25 back: on the newest stretch.
    EXPECT_DOUBLE_EQ(marks[0]->x, 330);
    EXPECT_DOUBLE_EQ(marks[0]->y, 115);
    // 50 back: past the 30 + 10 of the two newer stretches, 10 down the old one.
    EXPECT_DOUBLE_EQ(marks[1]->x, 320);
    EXPECT_DOUBLE_EQ(marks[1]->y, 130);
    EXPECT_DOUBLE_EQ(marks[4]->x, 320);
    EXPECT_DOUBLE_EQ(marks[4]->y, 205);
    EXPECT_EQ(snake().traces.size(), 3u);
}

TEST_F(SnakeTest, AReversalFoldsTheBodyBackAlongItsPath) {
    step(200);  // up to (320, 120)
    snake().setArrow(2);
    step(50);   // down to (320, 170), back over the body
    const auto& marks = snake().marks;
    // Segments 1 and 2 lie on the stretch running back (above the head), the rest below the turn.
    EXPECT_DOUBLE_EQ(marks[0]->y, 145);
    EXPECT_DOUBLE_EQ(marks[1]->y, 120);
    EXPECT_DOUBLE_EQ(marks[2]->y, 145);
    EXPECT_DOUBLE_EQ(marks[4]->y, 195);
    EXPECT_EQ(snake().mode, SnakeMode::Alive) << "running over the body does no harm";
}

TEST_F(SnakeTest, PressingIntoAWallKeepsTheHeadAgainstItAndTheBodyStill) {
    step(2000);  // far beyond the top edge (-128)
    EXPECT_DOUBLE_EQ(snake().y, -128 + 25);
    const double lastY = snake().marks[4]->y;
    const std::size_t stretches = snake().traces.size();
    step(100);
    EXPECT_DOUBLE_EQ(snake().y, -103);
    EXPECT_DOUBLE_EQ(snake().marks[4]->y, lastY);
    EXPECT_EQ(snake().traces.size(), stretches);
    snake().setArrow(1);
    step(2000);
    EXPECT_DOUBLE_EQ(snake().x, 640 - 25);
}

TEST_F(SnakeTest, ARockStopsTheHeadAtItsFaceEvenOnAThinSliver) {
    // Rock (6, 5): x 320..384, y 128..192. A head moving right at y = 104 overlaps it by a sliver of 1.
    tiles().insertRock(6, 5);
    snake().x = 250;
    snake().y = 104;
    snake().setArrow(1);
    step(100);
    EXPECT_DOUBLE_EQ(snake().x, 320 - 25);
    EXPECT_DOUBLE_EQ(snake().y, 104) << "never moved up or down";
    // Heading up into the rock from below.
    snake().x = 352;
    snake().y = 300;
    snake().setArrow(4);
    step(100);
    EXPECT_DOUBLE_EQ(snake().y, 192 + 25);
}

TEST_F(SnakeTest, ACatchOnFiveSegmentsGrowsTheBodyAfterThreeHundredMs) {
    snake().addTimer();
    snake().speed = 0;
    for (int i = 0; i < 29; ++i) {
        snake().update(10);
    }
    EXPECT_EQ(snake().marks.size(), 5u);
    snake().update(10);
    EXPECT_EQ(snake().marks.size(), 6u);
    EXPECT_DOUBLE_EQ(snake().length, 150);
    EXPECT_TRUE(snake().timers.empty());
}

TEST_F(SnakeTest, PowerModeLastsSevenPointSevenSecondsAndLowersTheMeterTenTimes) {
    heart().addLife(10);  // full: power mode
    ASSERT_EQ(snake().mode, SnakeMode::Power);
    clearSounds();
    for (int i = 0; i < 769; ++i) {
        snake().update(10);
    }
    EXPECT_EQ(snake().mode, SnakeMode::Power);
    EXPECT_EQ(heart().lifesum, 0);
    EXPECT_EQ(countSound("continue1"), 10);
    snake().update(10);
    EXPECT_EQ(snake().mode, SnakeMode::Alive);
    EXPECT_EQ(countSound("continue1"), 10);
    EXPECT_DOUBLE_EQ(snake().speed, 640.0 / 3500);
}

TEST_F(SnakeTest, BrightnessRampsInPowerModeShiftedPerSegment) {
    EXPECT_DOUBLE_EQ(snake().getIntensity(0), 0);
    snake().setDead(false);
    snake().timesum = 600;
    EXPECT_DOUBLE_EQ(snake().getIntensity(0), 0.3);
    EXPECT_DOUBLE_EQ(snake().getIntensity(1), 0.05);  // 400 reduced by 350
    EXPECT_DOUBLE_EQ(snake().getIntensity(4), 0.3);
}

TEST_F(SnakeTest, DeathTakesTwentyFiveHundredMsThenTheGameFails) {
    snake().setDead(true);
    EXPECT_EQ(snake().image()->sequence(), "dead1");
    const double startX = snake().x;
    const double startY = snake().y;
    run(2490);
    EXPECT_NE(snake().mode, SnakeMode::End);
    EXPECT_EQ(game().status, games::GameStatus::Doing);
    frame(10);
    EXPECT_EQ(snake().mode, SnakeMode::End);
    EXPECT_EQ(game().status, games::GameStatus::Fail);
    EXPECT_DOUBLE_EQ(snake().x, startX);
    EXPECT_DOUBLE_EQ(snake().y, startY);
    // 3 head-ups, 9 bursts of sparks, then the end with its own head-up.
    EXPECT_EQ(countSound("kill1"), 9);
    EXPECT_EQ(countSound("shot1"), 4);
    EXPECT_EQ(countSound("fail1"), 1);
}

TEST_F(SnakeTest, RevivalPutsTheSnakeAtTheCentreHeadingUpInPowerMode) {
    step(200);
    snake().setArrow(1);
    step(100);
    snake().setDead(true);
    clearSounds();
    snake().continueSnake();
    EXPECT_EQ(snake().mode, SnakeMode::Power);
    EXPECT_DOUBLE_EQ(snake().x, 320);
    EXPECT_DOUBLE_EQ(snake().y, 320);
    EXPECT_EQ(snake().arrow, 4);
    EXPECT_EQ(countSound("shot1"), 1);
    EXPECT_EQ(snake().traces.size(), 1u);
    EXPECT_DOUBLE_EQ(snake().length, 125);
    for (const auto& mark : snake().marks) {
        EXPECT_DOUBLE_EQ(mark->x, 320);
        EXPECT_DOUBLE_EQ(mark->y, 320);
    }
}

}  // namespace
}  // namespace game::test
