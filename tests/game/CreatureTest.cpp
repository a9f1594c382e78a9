#include <gtest/gtest.h>

#include <set>

#include "GameFixture.h"

namespace game::test {
namespace {

using units::FrogStatus;

class CreatureTest : public GameFixture {
protected:
    void SetUp() override { startGame(); }

    // The directions a creature picks over many jumps started where it stands.
    template <class T>
    std::set<int> jumpsFrom(T& creature, int arrow) {
        std::set<int> seen;
        for (int n = 0; n < 200; ++n) {
            creature.arrow = arrow;
            creature.setStatus(FrogStatus::Jump);
            seen.insert(creature.arrow);
        }
        return seen;
    }
};

TEST_F(CreatureTest, SpeedsBurstsAndTheFirstFrameShown) {
    auto& frog = place<units::Frog>("frog", 100, 100, 1);
    auto& toad = place<units::Toad>("toad", 100, 100, 1);
    auto& poison = place<units::Poison>("poison", 665, 100, 3);
    EXPECT_DOUBLE_EQ(frog.speed, 640.0 / 4000);
    EXPECT_DOUBLE_EQ(toad.speed, 640.0 / 4000 * 0.75);
    EXPECT_DOUBLE_EQ(frog.dist, 200);
    EXPECT_GE(frog.count, 1);
    EXPECT_LE(frog.count, 3);
    EXPECT_EQ(toad.count, 3);
    EXPECT_EQ(poison.count, 3);
    EXPECT_EQ(poison.arrow0, 3);
    EXPECT_EQ(frog.status, FrogStatus::Show);
    EXPECT_EQ(frog.image()->sequence(), "frog");
    EXPECT_EQ(frog.image()->frame(), 2);
    EXPECT_EQ(poison.image()->sequence(), "poison");
}

TEST_F(CreatureTest, AFrogSlidesInThenMakesItsFirstBurst) {
    auto& frog = place<units::Frog>("frog", -25, 300, 1);
    const int burst = frog.count;
    snake().y = 700;  // far away
    for (int n = 0; n < 50; ++n) {
        frog.update(10);
    }
    // It moves in every frame of "show" but the one in which its time is up.
    EXPECT_NEAR(frog.x, -25 + 0.16 * 490, 1e-9);
    EXPECT_DOUBLE_EQ(frog.y, 300);
    EXPECT_EQ(frog.status, burst - 1 >= 0 ? FrogStatus::Ready : FrogStatus::Wait);
    EXPECT_EQ(frog.count, burst - 1);
}

TEST_F(CreatureTest, ACorneredFrogStillJumpsAlsoStraightBackOrTowardTheSnake) {
    const auto& field = units().pos.map;  // inset: 25, -103, 615, 743
    auto& frog = place<units::Frog>("frog", field.left, field.top, 4);
    snake().x = frog.x + 60;
    snake().y = frog.y + 60;
    // Up is the way it came (down is straight back), left and up are edges, right and down lead to
    // the snake: nothing is left, so anything but the edges goes.
    EXPECT_EQ(jumpsFrom(frog, 4), (std::set<int>{1, 2}));
}

TEST_F(CreatureTest, AFrogAvoidsANearbySnakeAndNeverTurnsBack) {
    auto& frog = place<units::Frog>("frog", 300, 300, 1);
    snake().x = 360;  // more than two sizes to the right, level with it
    snake().y = 300;
    EXPECT_EQ(jumpsFrom(frog, 1), (std::set<int>{2, 4}));
}

TEST_F(CreatureTest, AToadOnTheSnakesCentreJumpsAnywhereAndIsHeldByTheEdge) {
    const auto& field = units().pos.map;
    auto& toad = place<units::Toad>("toad", field.left, 300, 1);
    snake().x = toad.x;
    snake().y = toad.y;
    EXPECT_EQ(jumpsFrom(toad, 1), (std::set<int>{1, 2, 3, 4}));
    // A jump into the left edge is held back there.
    toad.arrow = 3;
    toad.status = FrogStatus::Jump;
    toad.timesum = 0;
    toad.timegap = 300;
    snake().y = 700;
    toad.update(100);
    EXPECT_DOUBLE_EQ(toad.x, 25);
}

TEST_F(CreatureTest, AToadHopsTowardANearbySnake) {
    auto& toad = place<units::Toad>("toad", 300, 300, 1);
    snake().x = 400;
    snake().y = 250;
    EXPECT_EQ(jumpsFrom(toad, 1), (std::set<int>{1, 4}));
}

TEST_F(CreatureTest, APoisonNeverTurnsBackAndLeavesWithoutAPoint) {
    auto& poison = place<units::Poison>("poison", 300, 300, 3);
    snake().x = 380;  // behind it, near
    snake().y = 300;
    EXPECT_EQ(jumpsFrom(poison, 3), (std::set<int>{3}));
    snake().y = 380;  // behind and below: only down is toward the snake
    EXPECT_EQ(jumpsFrom(poison, 3), (std::set<int>{2}));

    // Far from the snake it flies on to the left and is gone past the entry line.
    snake().x = 600;
    snake().y = 700;
    poison.arrow = 3;
    for (int n = 0; n < 2000 && poison.isAlive; ++n) {
        poison.update(10);
    }
    EXPECT_FALSE(poison.isAlive);
    EXPECT_LT(poison.x, -25);
    EXPECT_EQ(ui().scoreBoard->score, 0);
}

TEST_F(CreatureTest, ACaughtToadKillsTheSnakeUnlessInPowerMode) {
    snake().setDead(false);
    auto& first = place<units::Toad>("toad", 320, 320, 1);
    first.update(10);
    EXPECT_FALSE(first.isAlive);
    EXPECT_EQ(snake().mode, units::SnakeMode::Power);
    snake().setMode(units::SnakeMode::Alive);
    auto& second = place<units::Toad>("toad", 320, 320, 1);
    second.update(10);
    EXPECT_EQ(snake().mode, units::SnakeMode::Headup);
    EXPECT_EQ(ui().scoreBoard->score, 2);
}

TEST_F(CreatureTest, AFrogWaitingIsStillCaught) {
    auto& frog = place<units::Frog>("frog", 320, 330, 1);
    frog.setStatus(FrogStatus::Wait);
    frog.update(10);
    EXPECT_FALSE(frog.isAlive);
    EXPECT_EQ(ui().scoreBoard->score, 1);
}

}  // namespace
}  // namespace game::test
