/*
 * Checks the coin counter of the top bar, and the best score beside it, against a running test
 * app. Two numbers are followed throughout: the saved coins, which change as soon as coins are
 * given or spent, and the number on screen, which counts towards its target in timed steps.
 * Rewards widen the gap between them, since their coins have to fly to the icon first. The tests
 * call startPlay before they change coins or start a reward, then move the clock by exact amounts
 * to catch the moments just before and after a change.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Classes/Commons/Best.h"
#include "Classes/Commons/Coin.h"
#include "Classes/Data/Services.h"
#include "TestApp.h"

namespace game::test {
namespace {

class CoinTest : public ::testing::Test {
protected:
    CoinTest() {
        // The save file has to exist before the services are created, so that they start with 100
        // coins and a best of 42.
        app.writeDocument(UserManager::gameFile, R"({"coin": 100, "best": 42})");
        app.createCoreServices();
        app.advance(0);
    }
    // Adds a new counter to the app on each call, so a test calls it once and keeps the reference.
    Coin& coin() { return app.add<Coin>("coin", "coin"); }
    std::string shown(const Coin& c) { return c.text()->text(); }
    // The number shown now and after each further 30 ms step, until it stops changing.
    std::vector<std::string> countRun(const Coin& c) {
        std::vector<std::string> steps{shown(c)};
        // Twenty steps cover 600 ms; a longer run would be cut off. Repeated numbers are dropped,
        // so the list shows the order of the numbers but not their timing.
        for (int i = 0; i < 20; ++i) {
            app.advance(Coin::stepMs);
            if (shown(c) != steps.back()) {
                steps.push_back(shown(c));
            }
        }
        return steps;
    }
    // Asks the user manager, which can hold values the disk does not; tests about the file itself
    // read the document.
    std::int64_t savedCoins() { return services::userManager().gameNumber("coin"); }
    std::vector<std::string> soundsPlayed() {
        std::vector<std::string> names;
        for (const auto& played : app.backend.recordedAudio().played()) {
            // For a path without a slash, npos + 1 wraps to 0 and the whole path is kept.
            names.push_back(played.path.substr(played.path.find_last_of('/') + 1));
        }
        return names;
    }

    TestApp app;
};

TEST_F(CoinTest, ShowsTheSavedCoinsInTheTopBar) {
    Coin& c = coin();
    c.startPlay();
    EXPECT_EQ(shown(c), "100");
    EXPECT_EQ(c.count(), 100);
    EXPECT_EQ(c.target(), 100);
    const StyledBox& box = services::metaManager().uis.coin;
    EXPECT_FLOAT_EQ(c.base()->x, static_cast<float>(box.x));
    EXPECT_FLOAT_EQ(c.base()->w, static_cast<float>(box.width));
    // With a box height of 40 the icon is 30 wide and its x lies 18 right of the box's left edge.
    EXPECT_NEAR(c.image()->x, box.x - box.width / 2 + 0.6 * 0.75 * box.height, 1e-3);
    EXPECT_NEAR(c.image()->width() * c.image()->xScale, 0.75 * box.height, 1e-3);
    EXPECT_FALSE(c.image()->isPlaying());
    EXPECT_NEAR(c.text()->x, box.x + box.width / 2 - 0.125 * box.height, 1e-3);
    EXPECT_FLOAT_EQ(c.text()->anchorX, 1);
}

TEST_F(CoinTest, SevenUpCountsByOnes) {
    Coin& c = coin();
    // Set before startPlay, which takes the number to show from the saved coins.
    services::userManager().setGame("coin", 0);
    c.startPlay();
    c.addCount(7);
    EXPECT_EQ(savedCoins(), 7) << "saved at once";
    EXPECT_EQ(countRun(c), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
}

TEST_F(CoinTest, HundredDownCountsByTensEvery30Ms) {
    Coin& c = coin();
    c.startPlay();
    EXPECT_TRUE(c.costCoin(100));
    EXPECT_EQ(savedCoins(), 0);
    // The first step is taken inside the call; the other nine follow at 30 ms intervals, so 0 is
    // reached after 270 ms.
    EXPECT_EQ(shown(c), "90");
    for (int expected = 80; expected >= 0; expected -= 10) {
        app.advance(Coin::stepMs - 1);
        EXPECT_EQ(shown(c), std::to_string(expected + 10));
        app.advance(1);
        EXPECT_EQ(shown(c), std::to_string(expected));
    }
    app.run(300);
    EXPECT_EQ(shown(c), "0");
}

TEST_F(CoinTest, SecondChangeRestartsTheRunFromTheNumberShown) {
    Coin& c = coin();
    c.startPlay();
    c.addCount(100);  // 100 -> 200 in tens
    app.advance(Coin::stepMs);
    app.advance(Coin::stepMs);
    // 110 at once, then 120 and 130 with the two steps.
    EXPECT_EQ(shown(c), "130");
    // The change applies to the target, not to the number shown: 200 - 80 = 120. The remaining
    // distance of 10 then gives steps of one.
    c.addCount(-80);  // now heading for 120 from 130, down in ones
    EXPECT_EQ(c.gap(), -1);
    EXPECT_EQ(countRun(c), (std::vector<std::string>{"129", "128", "127", "126", "125", "124", "123", "122", "121",
                                                      "120"}));
    EXPECT_EQ(savedCoins(), 120);
}

TEST_F(CoinTest, CoinsStopAtTheLargestWholeNumberTheSaveFileHolds) {
    Coin& c = coin();
    // 47 below the largest 32-bit integer, so adding 100 already passes the limit, and the second
    // addition starts from the limit itself.
    services::userManager().setGame("coin", 2147483600);
    c.startPlay();
    c.addCount(100);
    c.addCount(std::numeric_limits<int>::max());
    EXPECT_EQ(c.target(), 2147483647);
    EXPECT_EQ(countRun(c).back(), "2147483647");
    EXPECT_NE(app.readDocument(UserManager::gameFile).find("\"coin\":2147483647"), std::string::npos);
    EXPECT_TRUE(c.costCoin(100));
    EXPECT_EQ(savedCoins(), 2147483547);
}

TEST_F(CoinTest, CostCoinNeedsEnoughCoins) {
    Coin& c = coin();
    c.startPlay();
    // One coin too many is refused without touching the save or the display; the exact amount is
    // accepted and leaves 0.
    EXPECT_FALSE(c.costCoin(101));
    EXPECT_EQ(savedCoins(), 100);
    EXPECT_EQ(shown(c), "100");
    EXPECT_TRUE(c.costCoin(100));
    EXPECT_EQ(c.target(), 0);
}

TEST_F(CoinTest, AddCountPopsTheIcon) {
    Coin& c = coin();
    c.startPlay();
    const float normal = c.image()->xScale;
    c.addCount(5);
    EXPECT_FLOAT_EQ(c.image()->xScale, 2 * normal);
    // The doubled size holds for 50 ms, then shrinks over the next 100: 1.5 times at 100 ms,
    // normal at 150.
    app.advance(50);
    EXPECT_FLOAT_EQ(c.image()->xScale, 2 * normal);
    app.advance(50);
    EXPECT_NEAR(c.image()->xScale, 1.5 * normal, 1e-4);
    app.advance(50);
    EXPECT_FLOAT_EQ(c.image()->xScale, normal);
}

TEST_F(CoinTest, RewardIsSavedAtOnceAndReachesTheCounter2000MsAfterTheCall) {
    Coin& c = coin();
    c.startPlay();
    c.rewardCoin(30);
    // On disk before the flight: an app ended now keeps the coins.
    EXPECT_EQ(savedCoins(), 130);
    EXPECT_EQ(nlohmann::json::parse(app.readDocument(UserManager::gameFile))["coin"], 130);
    app.run(1190);
    EXPECT_TRUE(soundsPlayed().empty());
    // 1200 ms after the call, when the flight begins; the landing and its sound follow at 2000.
    app.advance(10);
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"upgrade1.mp3"}));
    app.run(790);
    EXPECT_EQ(c.target(), 100) << "the counter not yet at 1990 ms";
    EXPECT_EQ(shown(c), "100");
    app.advance(10);
    EXPECT_EQ(c.target(), 130);
    EXPECT_EQ(savedCoins(), 130);
    EXPECT_EQ(soundsPlayed(), (std::vector<std::string>{"upgrade1.mp3", "coin1.mp3"}));
    app.run(500);
    EXPECT_EQ(shown(c), "130");
}

// A browser commits a save a moment after it is written: the counter counts a reward in only once
// its save is stored, and a storage that never answers holds it back for the deadline alone.
TEST_F(CoinTest, RewardReachesTheCounterOnlyOnceItsSaveIsStored) {
    Coin& c = coin();
    c.startPlay();
    app.backend.setSavesStored(false);
    c.rewardCoin(30);
    // Five storage checks past the landing, so the counter has had several chances to move too
    // early.
    app.run(2000 + 5 * Coin::storeCheckMs);
    EXPECT_EQ(c.target(), 100) << "landed, but its save is not stored yet";
    EXPECT_EQ(shown(c), "100");
    EXPECT_EQ(savedCoins(), 130);
    app.backend.setSavesStored(true);
    app.run(Coin::storeCheckMs);
    EXPECT_EQ(c.target(), 130);
    app.run(500);
    EXPECT_EQ(shown(c), "130");

    app.backend.setSavesStored(false);
    c.rewardCoin(20);
    // Stops two checks short of the deadline, which counts from the landing; the next run ends one
    // check beyond it, with the save still not stored.
    app.run(2000 + Coin::storeDeadlineMs - 2 * Coin::storeCheckMs);
    EXPECT_EQ(c.target(), 130);
    app.run(3 * Coin::storeCheckMs);
    EXPECT_EQ(c.target(), 150) << "shown after the deadline";
}

TEST_F(CoinTest, CoinsInFlightStaySavedThroughSpendingAndARestartOfTheCounter) {
    Coin& c = coin();
    c.startPlay();
    c.rewardCoin(30);
    c.rewardCoin(50);
    EXPECT_EQ(savedCoins(), 180);
    EXPECT_TRUE(c.costCoin(100));
    EXPECT_EQ(savedCoins(), 80);
    // 80 coins are saved and 30 + 50 are still flying, so 0 have landed.
    c.startPlay();  // a screen opens while the coins fly: it shows what has landed
    EXPECT_EQ(shown(c), "0");
    app.run(2100);
    EXPECT_EQ(c.target(), 80);
    EXPECT_EQ(savedCoins(), 80);
    app.run(500);
    EXPECT_EQ(shown(c), "80");
}

TEST_F(CoinTest, RewardFliesFromAboveTheFieldIntoTheIcon) {
    Coin& c = coin();
    c.startPlay();
    // Counted after startPlay, so that the difference is what the reward alone adds to the stage.
    const std::size_t before = app.rt->stage().numChildren();
    c.rewardCoin(8);
    const auto& root = app.rt->stage().children();
    ASSERT_EQ(root.size(), before + 3) << "rising coin, its text and the flying coin";
    const MetaManager& meta = services::metaManager();
    // Relies on the flying coin being added last. The stage owns it, so the pointer must not be
    // used once the coin has landed and been removed.
    auto* flying = static_cast<eng::Sprite*>(root.back().get());
    EXPECT_FALSE(flying->isVisible);
    EXPECT_NEAR(flying->y, meta.pos.map.y - 0.1 * meta.pos.map.height, 1e-3);
    EXPECT_NEAR(flying->width() * flying->xScale, 2 * meta.unitSize, 1e-3);
    app.run(1200);
    EXPECT_TRUE(flying->isVisible);
    EXPECT_EQ(app.rt->stage().numChildren(), before + 1) << "the rising pair is gone";
    // 1990 ms after the call, one 10 ms step before the landing removes the coin.
    app.run(790);
    EXPECT_NEAR(flying->x, c.image()->x, 5);
    app.run(10);
    EXPECT_EQ(app.rt->stage().numChildren(), before);
}

TEST_F(CoinTest, BestShowsTheSavedBestLeftOfTheCoins) {
    Coin& c = coin();
    Best& best = app.add<Best>("best");
    best.startPlay();
    EXPECT_EQ(best.text()->text(), "BEST:42");
    const StyledBox& box = services::metaManager().uis.coin;
    // The text is anchored at its right edge, so a longer score grows to the left, away from the
    // coin box.
    EXPECT_NEAR(best.text()->x, box.x - box.width / 2 - 0.175 * box.height, 1e-3);
    EXPECT_FLOAT_EQ(best.text()->anchorX, 1);

    // Changes the saved best behind the display's back: hiding and showing keeps the old text, and
    // startPlay reads the new value.
    services::userManager().setGame("best", 50);
    best.setVisible(false);
    EXPECT_FALSE(best.text()->isVisible);
    best.setVisible(true);
    EXPECT_EQ(best.text()->text(), "BEST:42") << "setVisible keeps the score from before";
    best.startPlay();
    EXPECT_EQ(best.text()->text(), "BEST:50");
    (void)c;
}

}  // namespace
}  // namespace game::test
