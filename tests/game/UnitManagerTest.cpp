#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "GameFixture.h"

namespace game::test {
namespace {

class UnitManagerTest : public GameFixture {
protected:
    void SetUp() override { startGame(); }
};

TEST_F(UnitManagerTest, EntryPointsLieJustOutsideThePhoneField) {
    const double snakePositions[][2] = {{100, 100}, {540, 600}, {320, 320}, {100, 700}};
    for (const auto& at : snakePositions) {
        snake().x = at[0];
        snake().y = at[1];
        for (int n = 0; n < 50; ++n) {
            for (const char* name : {"frog", "toad", "poison", "arrow"}) {
                units().addFrog(name);
                const units::Frog& c = *creatures().back();
                const bool onSide = (c.x == -25 || c.x == 665) && c.y >= -103 && c.y <= 743 && c.y == std::floor(c.y);
                const bool onEnd = (c.y == -153 || c.y == 793) && c.x >= 25 && c.x <= 615 && c.x == std::floor(c.x);
                EXPECT_TRUE(onSide || onEnd) << name << " at " << c.x << ", " << c.y;
            }
        }
    }
}

TEST_F(UnitManagerTest, FrogsAndToadsEnterAwayFromTheSnakeAndPoisonsByTheirRule) {
    snake().x = 100;   // left half
    snake().y = 100;   // upper half
    for (int n = 0; n < 100; ++n) {
        units().addFrog(n % 2 ? "frog" : "toad");
        const units::Frog& c = *creatures().back();
        EXPECT_TRUE(c.arrow == 3 || c.arrow == 4) << "enters at the right or bottom edge, far from the snake";
        units().addFrog("poison");
        EXPECT_EQ(creatures().back()->arrow, 3);
        EXPECT_DOUBLE_EQ(creatures().back()->x, 665);
        units().addFrog("arrow");
        EXPECT_EQ(creatures().back()->arrow, 4) << "the snake is in the upper half: enters at the bottom";
    }
    snake().y = 600;
    units().addFrog("arrow");
    EXPECT_EQ(creatures().back()->arrow, 2);
}

TEST_F(UnitManagerTest, OnTheCentreLineTheDrawnDirectionStays) {
    snake().x = 320;
    snake().y = 320;
    std::set<int> seen;
    for (int n = 0; n < 200; ++n) {
        units().addFrog("frog");
        seen.insert(creatures().back()->arrow);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(UnitManagerTest, TheFirstFrameBringsAFrogAndRedrawsItsInterval) {
    ASSERT_EQ(units().units.size(), 1u);
    frame(10);
    ASSERT_EQ(creatures().size(), 1u);
    EXPECT_EQ(creatures()[0]->name, "frog");
    const double gap = units().timegaps.at("frog");
    EXPECT_GE(gap, 2000);
    EXPECT_LE(gap, 4000);
    EXPECT_DOUBLE_EQ(units().timegaps.at("toad"), 15000);
    EXPECT_DOUBLE_EQ(units().timegaps.at("poison"), 10000);
    EXPECT_DOUBLE_EQ(units().timegaps.at("arrow"), 7000);
}

TEST_F(UnitManagerTest, SpawnTimersStandStillOutsideDoing) {
    run(500);
    const auto sums = units().timesums;
    const std::size_t count = units().units.size();
    for (games::GameStatus status : {games::GameStatus::Pause, games::GameStatus::Fail, games::GameStatus::Result}) {
        game().setStatus(status);
        run(20000);
        EXPECT_EQ(units().timesums, sums) << games::toString(status);
        EXPECT_EQ(units().units.size(), count);
    }
    game().setStatus(games::GameStatus::Resume);
    frame(10);
    EXPECT_DOUBLE_EQ(units().timesums.at("toad"), sums.at("toad") + 10);
}

TEST_F(UnitManagerTest, ACatchScoresPulsesAndGrowsAndTwoCatchesBiteOnce) {
    run(200);  // past the bite's gap since construction
    units().endPlay();
    units().readyPlay();
    place<units::Frog>("frog", 320, 300, 1).setStatus(units::FrogStatus::Wait);
    place<units::Frog>("frog", 330, 310, 1).setStatus(units::FrogStatus::Wait);
    clearSounds();
    frame(10);
    EXPECT_EQ(ui().scoreBoard->score, 2);
    EXPECT_EQ(snake().timers.size(), 2u);
    EXPECT_EQ(countSound("bite1"), 1);
    frame(10);  // the caught ones are removed, a new frog comes
    ASSERT_EQ(creatures().size(), 1u);
    EXPECT_TRUE(creatures()[0]->isAlive);
    // Both pulses run down the five segments; the second to finish also passes the sixth.
    run(350);
    EXPECT_EQ(snake().marks.size(), 7u);
}

TEST_F(UnitManagerTest, CreaturesAreNotCaughtWhileTheSnakeIsDying) {
    snake().setDead(true);
    units::Frog& frog = place<units::Toad>("toad", 320, 320, 1);
    frog.setStatus(units::FrogStatus::Wait);
    run(100);
    EXPECT_TRUE(frog.isAlive);
    EXPECT_EQ(ui().scoreBoard->score, 0);
    EXPECT_EQ(snake().mode, units::SnakeMode::Headup);
    EXPECT_EQ(snake().count, 0) << "the death is not restarted";
}

TEST_F(UnitManagerTest, GeometryOperations) {
    EXPECT_EQ(units().getNormalArrow(5), 1);
    EXPECT_EQ(units().getNormalArrow(0), 4);
    EXPECT_EQ(units().getNormalArrow(3), 3);
    EXPECT_TRUE(units().isCollideMap(10, 300, 25));
    EXPECT_FALSE(units().isCollideMap(25, 300, 25));
    EXPECT_EQ(units().getCollideMapPos(700, 300, 25, 1), (Point{615, 300}));
    EXPECT_EQ(units().getCollideMapPos(300, -500, 25, 4), (Point{300, -103}));
    EXPECT_EQ(units().isCollideRocks(320, 320, 25), -1);
    tiles().insertRock(1, 1);
    tiles().insertRock(2, 1);
    // A square over both rocks: the later one in the list decides.
    EXPECT_EQ(units().isCollideRocks(64, -96, 25), 2);
    EXPECT_EQ(units().isCollideRocks(32, -96 + 32 + 25, 25), -1) << "touching an edge is no overlap";
}

TEST(GetNextPos, StepsAlongEveryDirectionCode) {
    TestApp app;
    app.createServices();
    eng::Group& base = app.rt->newGroup(nullptr);
    eng::Group& top = app.rt->newGroup(nullptr);
    games::GameManager game(base, top);
    const Point expected[] = {{12, 20}, {10, 22}, {8, 20}, {10, 18}, {12, 22}, {8, 22}, {8, 18}, {12, 18}, {10, 20}};
    for (int code = 1; code <= 9; ++code) {
        EXPECT_EQ(game.getNextPos(10, 20, code, 2), expected[code - 1]) << code;
    }
    EXPECT_EQ(game.getNextPos(10, 20, 1), (Point{11, 20}));
}

}  // namespace
}  // namespace game::test
