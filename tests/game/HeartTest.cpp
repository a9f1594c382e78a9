/*
 * Checks how the heart level, kept between 0 and 10, drives the meter bar, the snake's speed and
 * power mode. Hearts reach the meter directly through addLife and addPoison, or by a flight that
 * takes about 500 ms and counts on arrival. The sounds of the game's start are cleared first, so
 * sound counts cover the test's own steps.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"

namespace game::test {
namespace {

using units::SnakeMode;

class HeartTest : public GameFixture {
protected:
    void SetUp() override {
        startGame();
        clearSounds();
    }
};

TEST_F(HeartTest, TheLevelIsClampedAndSetsTheSnakesSpeed) {
    heart().addLife(-1);
    EXPECT_EQ(heart().lifesum, 0);
    // The expected speeds fit 640 / (3500 - 100 * level): level 3 gives 640 / 3200 and level 10
    // gives 640 / 2500.
    EXPECT_DOUBLE_EQ(snake().speed, 640.0 / 3500);
    EXPECT_FALSE(heart().bar()->isVisible);
    heart().addLife(3);
    EXPECT_EQ(heart().lifesum, 3);
    EXPECT_DOUBLE_EQ(snake().speed, 640.0 / 3200);
    EXPECT_TRUE(heart().bar()->isVisible);
    EXPECT_FLOAT_EQ(heart().bar()->w, 0.3f * 150);
    EXPECT_EQ(snake().mode, SnakeMode::Alive);
}

TEST_F(HeartTest, ReachingTenStartsPowerModeOnceAndLaterHeartsChangeNothing) {
    for (int n = 0; n < 9; ++n) {
        heart().addPoison("poison");
    }
    EXPECT_EQ(heart().lifesum, 9);
    EXPECT_EQ(snake().mode, SnakeMode::Alive);
    heart().addPoison("poison");
    EXPECT_EQ(heart().lifesum, 10);
    EXPECT_EQ(snake().mode, SnakeMode::Power);
    // Leaves a mark of 100 in timesum, which a second start of power mode would disturb.
    snake().update(100);
    heart().addPoison("poison");
    heart().addPoison("arrow");
    EXPECT_EQ(heart().lifesum, 10);
    EXPECT_DOUBLE_EQ(snake().timesum, 100) << "power mode was not started again";
    EXPECT_DOUBLE_EQ(snake().speed, 640.0 / 2500);
}

TEST_F(HeartTest, AnArrowHeartInPowerModeChangesNothingButStillPlaysItsSound) {
    heart().addLife(5);
    snake().setDead(false);
    ui().effectCollide(300, 400, "arrow");
    // 490 ms is just before the heart lands and 510 ms just after.
    run(490);
    EXPECT_EQ(countSound("item2"), 0);
    run(20);
    EXPECT_EQ(countSound("item2"), 1);
    EXPECT_EQ(heart().lifesum, 5) << "no power tick has run yet and the heart counted nothing";
}

TEST_F(HeartTest, APoisonHeartFliesToTheMeterAndRaisesIt) {
    auto& poison = place<units::Poison>("poison", 320, 320, 3);
    poison.update(10);
    ASSERT_FALSE(poison.isAlive);
    EXPECT_EQ(heart().lifesum, 0) << "not before the heart arrives";
    run(510);
    EXPECT_EQ(heart().lifesum, 1);
    EXPECT_EQ(countSound("item2"), 1);
    EXPECT_DOUBLE_EQ(snake().speed, 640.0 / 3400);
}

TEST_F(HeartTest, AnArrowAtLevelZeroStaysAtZeroButPulses) {
    heart().addPoison("arrow");
    EXPECT_EQ(heart().lifesum, 0);
    run(50);
    EXPECT_FLOAT_EQ(heart().image()->xScale, static_cast<float>(2 * heart().normalScale()));
    run(700);
    EXPECT_FLOAT_EQ(heart().image()->xScale, static_cast<float>(heart().normalScale()));
}

TEST_F(HeartTest, AContinueFillsTheMeterWithoutTouchingTheSnakesSpeed) {
    heart().addLife(4);
    heart().continueHeart();
    EXPECT_EQ(heart().lifesum, 10);
    // Still the speed of level 4, 640 / (3500 - 400), although the meter now reads 10.
    EXPECT_DOUBLE_EQ(snake().speed, 640.0 / 3100);
    EXPECT_EQ(snake().mode, SnakeMode::Alive);
}

}  // namespace
}  // namespace game::test
