/*
 * Starts a game for each test and checks how creatures enter the field, how their spawn timers
 * run, how the snake catches them, and the collision geometry beneath. Tests add creatures through
 * addFrog or place, move time on with frame and run, and then read the state directly. A creature
 * just added is read from the back of creatures(). Directions are number codes: 1 raises x, 2
 * raises y, 3 lowers x and 4 lowers y, with y growing downwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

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
                // The field spans x from 0 to 640 and y from -128 to 768, and 25 is the half size
                // used here. So 0 - 25 = -25 and 640 + 25 = 665 lie just past the sides, while
                // -128 + 25 = -103 and 768 - 25 = 743 bound the way along them. The comparison
                // with floor demands whole coordinates.
                const bool onSide = (c.x == -25 || c.x == 665) && c.y >= -103 && c.y <= 743 && c.y == std::floor(c.y);
                const bool onEnd = (c.y == -153 || c.y == 793) && c.x >= 25 && c.x <= 615 && c.x == std::floor(c.x);
                EXPECT_TRUE(onSide || onEnd) << name << " at " << c.x << ", " << c.y;
            }
        }
    }
}

TEST_F(UnitManagerTest, EntryDirectionsInEachQuarterOfTheField) {
    struct Quarter {
        double x, y;
        std::set<int> frogsAndToads;  // they move away from the snake's half on both axes
        int arrow;                    // up from the bottom when the snake is in the upper half
    };
    // With the snake at (100, 100), codes 3 and 4 mean moving left or up, which is the way in from
    // the right edge or the bottom.
    const Quarter quarters[] = {
        {100, 100, {3, 4}, 4}, {540, 100, {1, 4}, 4}, {100, 600, {2, 3}, 2}, {540, 600, {1, 2}, 2}};
    for (const Quarter& q : quarters) {
        snake().x = q.x;
        snake().y = q.y;
        std::set<int> seen;
        for (int n = 0; n < 100; ++n) {
            units().addFrog(n % 2 ? "frog" : "toad");
            seen.insert(creatures().back()->arrow);
            units().addFrog("poison");
            EXPECT_EQ(creatures().back()->arrow, 3);
            EXPECT_DOUBLE_EQ(creatures().back()->x, 665);
            units().addFrog("arrow");
            EXPECT_EQ(creatures().back()->arrow, q.arrow) << q.x << ", " << q.y;
        }
        // Equal sets prove two things: no other direction was drawn, and both expected ones turned
        // up within the 100 draws.
        EXPECT_EQ(seen, q.frogsAndToads) << q.x << ", " << q.y;
    }
}

TEST_F(UnitManagerTest, OnTheCentreLineTheDrawnDirectionStays) {
    // 320 is the middle of both axes, so the snake is in neither half and no direction is ruled
    // out.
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
    // The one unit before the first frame is no creature: the field is still empty, which is what
    // makes a frog come at once.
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

TEST_F(UnitManagerTest, SpawnTimersFireAtTheirFirstIntervalsDropTheExcessAndDrawTheNextInRange) {
    struct Range {
        double low, high;
    };
    const std::map<std::string, Range> next{
        {"frog", {2000, 4000}}, {"toad", {10000, 35000}}, {"poison", {8000, 12000}}, {"arrow", {5000, 10000}}};
    // Frames of 15 ms: 7000 and 10000 are first reached at 7005 and 10005, 15000 exactly.
    std::map<std::string, std::vector<double>> firings;
    // This must be a copy. By the time a firing is seen, timegaps already holds the next interval,
    // and the check needs the one that just ran out.
    std::map<std::string, double> gapBefore = units().timegaps;
    double now = 0;
    // The loop is long enough for a second poison at its slowest: first at 10005, then an interval
    // of at most 12000, which is 800 frames of 15 ms, so 22005 at the latest.
    while (now < 22005) {
        frame(15);
        now += 15;
        for (const auto& [name, range] : next) {
            // Each frame adds 15 to a sum, so a sum of exactly 0 after a frame means that this
            // timer has just fired.
            if (units().timesums.at(name) != 0) continue;
            // The sum is 0, not the 5 ms beyond the interval, and the new interval is drawn.
            // (The frog's interval is also drawn anew for the extra frog of an empty field.)
            const std::vector<double>& earlier = firings[name];
            if (!earlier.empty() && name != "frog") {
                // An interval ends on the first frame that reaches it: 8001 / 15 is 533.4, rounded
                // up to 534 frames, so the next firing comes 8010 ms later.
                EXPECT_DOUBLE_EQ(now - earlier.back(), std::ceil(gapBefore.at(name) / 15) * 15) << name;
            }
            firings[name].push_back(now);
            const double gap = units().timegaps.at(name);
            EXPECT_GE(gap, range.low) << name;
            EXPECT_LE(gap, range.high) << name;
            EXPECT_EQ(gap, std::floor(gap)) << name << ": whole milliseconds";
        }
        gapBefore = units().timegaps;
        // A toad would end the game; this one is about the timers.
        for (units::Frog* creature : creatures()) {
            if (creature->name == "toad") creature->isAlive = false;
        }
    }
    EXPECT_DOUBLE_EQ(firings["arrow"].at(0), 7005);
    EXPECT_DOUBLE_EQ(firings["poison"].at(0), 10005);
    EXPECT_DOUBLE_EQ(firings["toad"].at(0), 15000);
    EXPECT_GE(firings["arrow"].size(), 2u);
    EXPECT_GE(firings["poison"].size(), 2u);
    // A frog interval of at most 4000 ends within 267 frames, or 4005 ms, and five of those take
    // 20025 ms.
    EXPECT_GE(firings["frog"].size(), 5u);
    EXPECT_EQ(game().status, games::GameStatus::Doing);
}

TEST_F(UnitManagerTest, FrogsCroakAtMost400MsApart) {
    for (int n = 0; n < 12; ++n) {
        units().addFrog("frog");
    }
    clearSounds();
    // The log is held by reference, so entries added during the run are visible afterwards, and
    // the old size marks where they begin.
    const auto& played = app.backend.recordedAudio().played();
    const std::size_t before = played.size();
    run(6000);
    std::vector<double> croaks;
    for (std::size_t i = before; i < played.size(); ++i) {
        if (played[i].path.find("frog1") != std::string::npos) croaks.push_back(played[i].timeMs);
    }
    ASSERT_GE(croaks.size(), 5u);
    double shortest = 1e9;
    for (std::size_t i = 1; i < croaks.size(); ++i) {
        shortest = std::min(shortest, croaks[i] - croaks[i - 1]);
    }
    // Twelve frogs jump far more often than that: the throttle sets the pace, to the frame.
    EXPECT_GE(shortest, 400);
    EXPECT_LE(shortest, 410);
}

TEST_F(UnitManagerTest, SpawnTimersStandStillOutsideDoing) {
    run(500);
    // The sums are copied, because a reference would change along with the timers and always
    // compare equal.
    const auto sums = units().timesums;
    const std::size_t count = units().units.size();
    for (games::GameStatus status : {games::GameStatus::Pause, games::GameStatus::Fail, games::GameStatus::Result}) {
        game().setStatus(status);
        // 20000 ms is longer than the longest first interval, 15000, so a timer that still ran
        // would show it by a new unit as well as by its sum.
        run(20000);
        EXPECT_EQ(units().timesums, sums) << games::toString(status);
        EXPECT_EQ(units().units.size(), count);
    }
    game().setStatus(games::GameStatus::Resume);
    frame(10);
    // The toad's sum is far below 15000 here, so the 10 ms must show up as a plain addition with
    // no reset in between.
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
    // Both creatures are caught in the same frame: each scores a point and starts its own pulse,
    // but they share one bite sound.
    EXPECT_EQ(ui().scoreBoard->score, 2);
    EXPECT_EQ(snake().timers.size(), 2u);
    EXPECT_EQ(countSound("bite1"), 1);
    frame(10);  // the caught ones are removed, a new frog comes
    ASSERT_EQ(creatures().size(), 1u);
    EXPECT_TRUE(creatures()[0]->isAlive);
    // Both pulses run down the five segments; the second to finish also passes the sixth.
    run(350);
    // Five segments plus one for each finished pulse make seven.
    EXPECT_EQ(snake().marks.size(), 7u);
}

TEST_F(UnitManagerTest, CreaturesAreNotCaughtWhileTheSnakeIsDying) {
    snake().setDead(true);
    // The reference stays usable after the run because an uncaught toad is not removed.
    units::Frog& frog = place<units::Toad>("toad", 320, 320, 1);
    frog.setStatus(units::FrogStatus::Wait);
    run(100);
    EXPECT_TRUE(frog.isAlive);
    EXPECT_EQ(ui().scoreBoard->score, 0);
    EXPECT_EQ(snake().mode, units::SnakeMode::Headup);
    EXPECT_EQ(snake().count, 0) << "the death is not restarted";
}

TEST_F(UnitManagerTest, GeometryOperations) {
    // Codes outside 1 to 4 wrap round: 5 becomes 1 and 0 becomes 4.
    EXPECT_EQ(units().getNormalArrow(5), 1);
    EXPECT_EQ(units().getNormalArrow(0), 4);
    EXPECT_EQ(units().getNormalArrow(3), 3);
    EXPECT_TRUE(units().isCollideMap(10, 300, 25));
    // 25 - 25 = 0 lies exactly on the edge and still counts as inside, whereas 10 - 25 = -15 does
    // not.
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
    // Codes 5 to 8 are the diagonals, which take the full step on both axes, and 9 stays in place.
    // The entry for a code is at code - 1.
    const Point expected[] = {{12, 20}, {10, 22}, {8, 20}, {10, 18}, {12, 22}, {8, 22}, {8, 18}, {12, 18}, {10, 20}};
    for (int code = 1; code <= 9; ++code) {
        EXPECT_EQ(game.getNextPos(10, 20, code, 2), expected[code - 1]) << code;
    }
    EXPECT_EQ(game.getNextPos(10, 20, 1), (Point{11, 20}));
}

}  // namespace
}  // namespace game::test
