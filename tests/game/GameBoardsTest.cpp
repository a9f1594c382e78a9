#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Classes/Data/Services.h"
#include "Classes/GameUIs/ContinueBoard.h"
#include "Classes/GameUIs/PauseBoard.h"
#include "Classes/Games/GameKeys.h"
#include "GameFixture.h"
#include "engine/Text.h"
#include "engine/plugins/LocalAnalytics.h"
#include "engine/plugins/SimulatedAdNetwork.h"

namespace game::test {
namespace {

using Behaviour = eng::SimulatedAdNetwork::Behaviour;
using games::GameStatus;
using nlohmann::json;

// A game on a phone over the simulated ad network and the local analytics log, the player's consent
// given and `coins` in the save file; the ads have loaded before the game starts.
class BoardsFixture : public GameFixture {
protected:
    // The setup step runs inside the base constructor, before the services are created, so it
    // works on its app parameter and on copies of the arguments and touches no member of this
    // class.
    explicit BoardsFixture(Behaviour ads = Behaviour::Fill, int coins = 500, int best = 0)
        : GameFixture(TestApp::phone(), [=](TestApp& app) {
              app.writeDocument("optionfile.json", R"({"consent": "consent"})");
              app.writeDocument("gamefile.json",
                                json({{"coin", coins}, {"best", best}}).dump());
              app.rt->plugins().ads = std::make_unique<eng::SimulatedAdNetwork>(ads);
              eng::LocalAnalytics::Options options;
              options.idSeed = 1;
              app.rt->plugins().analytics = std::make_unique<eng::LocalAnalytics>(options);
          }) {
        // Only the app runs here, not the controller, as no game has started yet.
        app.run(1500);  // "init" and the loads
        startGame();
    }

    // A cast to a reference throws std::bad_cast if the slot holds another kind of board, so a
    // wrong board fails the test at once.
    gameuis::PauseBoard& pause() { return dynamic_cast<gameuis::PauseBoard&>(*ui().boards.pause); }
    gameuis::ContinueBoard& result() { return dynamic_cast<gameuis::ContinueBoard&>(*ui().boards.result); }
    eng::SimulatedAdNetwork& network() { return static_cast<eng::SimulatedAdNetwork&>(*app.rt->plugins().ads); }
    Coin& coin() { return services::coin(); }
    UserManager& user() { return services::userManager(); }

    // A finger put down and lifted on the board's button.
    void tap(Board& board, const std::string& button) {
        // The first two numbers of the button's entry serve as the touch point; at() throws for a
        // button the board doesn't have.
        const std::vector<double>& box = board.pos.at(button + "Button");
        touch(eng::TouchPhase::Began, box[0], box[1]);
        touch(eng::TouchPhase::Ended, box[0], box[1]);
    }
    // The snake has died: the continue board opens and, 500 ms later, takes touches.
    void die() {
        game().setStatus(GameStatus::Result);
        run(500);
    }
    // A text of the root layer showing exactly `text`.
    const eng::Text* findText(const std::string& text) {
        // Looks at direct children of the stage only; a text inside a group isn't found.
        for (const auto& child : app.rt->stage().children()) {
            if (const auto* t = dynamic_cast<const eng::Text*>(child.get()); t && t->isVisible && t->text() == text) {
                return t;
            }
        }
        return nullptr;
    }
    // The analytics log's events of a category ("design", "resource"), oldest first.
    std::vector<json> events(const std::string& category) {
        // Returns copies, so call it again after an action to see new events.
        std::vector<json> found;
        for (const json& e : static_cast<eng::LocalAnalytics&>(*app.rt->plugins().analytics).events()) {
            if (e["category"] == category) {
                found.push_back(e);
            }
        }
        return found;
    }
    // The coins the game resource events reported, in order.
    std::vector<double> gameEarnings() {
        std::vector<double> amounts;
        for (const json& e : events("resource")) {
            // Matches the middle of an id such as "Source:coin:game:game"; the payment for a
            // continue, "Sink:coin:continue:continue", stays out.
            if (e["event_id"].get<std::string>().find(":game:") != std::string::npos) {
                amounts.push_back(e["amount"]);
            }
        }
        return amounts;
    }
};

class ContinueBoardTest : public BoardsFixture {};

TEST_F(ContinueBoardTest, LeavingFromThePauseBoardBeforeAnyContinueBoardPassesPriceZero) {
    // A probe: with continues on record, a price of 100 would show in the coins reported as earned.
    user().games["continue"] = 2;
    game().setStatus(GameStatus::Pause);
    // Opening takes 500 ms, which leaves another 500 with the advertisement on screen. The board
    // stays locked until the advertisement is closed, so a tap on "no" before that would be
    // ignored.
    run(1000);  // the board has opened and its rewarded ad is showing
    ASSERT_TRUE(network().close()) << "the rewarded ad shows on every pause";
    run(10);
    ASSERT_TRUE(pause().isCompleted);
    tap(pause(), "no");
    run(500);
    EXPECT_EQ(game().status, GameStatus::Change);
    EXPECT_EQ(pause().target, "no");
    // No continue board has opened in this game, so no price has been set. With 2 continues on
    // record, 2 x 0 gives no coins to report, where 2 x 100 would give 200.
    EXPECT_EQ(result().cost(), 0);
    EXPECT_TRUE(gameEarnings().empty()) << "0 coins earned, so no coin flow; a price of 100 would report 200";
}

struct BestCase {
    int best;
    int score;
    bool badge;
};

class NewBadgeTest : public BoardsFixture, public ::testing::WithParamInterface<BestCase> {
protected:
    // GetParam() works in a constructor because GoogleTest sets the parameter before it builds the
    // fixture.
    NewBadgeTest() : BoardsFixture(Behaviour::Fill, 500, GetParam().best) {}
};

TEST_P(NewBadgeTest, ShowsOnlyWhenTheScoreBeatsTheSavedBest) {
    ui().scoreBoard->addScore(GetParam().score);
    clearSounds();
    game().setStatus(GameStatus::Result);
    // 490 ms stops just short of the 500 ms opening and the next 20 go past it, so the two groups
    // of checks stand on either side of the moment of unlocking.
    run(490);
    EXPECT_FALSE(result().isCompleted);
    EXPECT_FALSE(result().image("new")->isVisible) << "not before the board has opened";
    run(20);
    EXPECT_TRUE(result().isCompleted);
    EXPECT_EQ(result().image("new")->isVisible, GetParam().badge);
    EXPECT_EQ(countSound("new1"), GetParam().badge ? 1 : 0);
    if (GetParam().badge) {
        // Blinking is checked by comparing the alpha at two moments 150 ms apart, without fixing
        // any value of it.
        const float before = result().image("new")->alpha;
        run(150);
        EXPECT_NE(result().image("new")->alpha, before) << "it blinks";
        tap(result(), "no");
        run(510);
        EXPECT_FALSE(result().image("new")->isVisible) << "gone with the board";
    }
}

// A tie earns no badge: 5 against 5 and 0 against 0 show nothing, while a single point more does,
// even on a first game with a saved best of 0.
INSTANTIATE_TEST_SUITE_P(Scores, NewBadgeTest,
                         ::testing::Values(BestCase{5, 5, false}, BestCase{5, 6, true}, BestCase{0, 0, false},
                                           BestCase{0, 1, true}));

class PoorContinueTest : public BoardsFixture {
protected:
    // One coin less than the price of 100, the closest case that must be refused.
    PoorContinueTest() : BoardsFixture(Behaviour::Fill, 99) {}
};

TEST_F(PoorContinueTest, TooFewCoinsFlashTheErrorAndKeepTheBoardOpenAndUnlocked) {
    ui().scoreBoard->addScore(4);
    die();
    clearSounds();
    tap(result(), "yes");
    const std::string message = services::propertyManager().getProperty("script", "coinError", "EN");
    EXPECT_NE(findText(message), nullptr);
    EXPECT_EQ(countSound("error1"), 1);
    run(600);
    EXPECT_TRUE(result().isVisible);
    EXPECT_TRUE(result().isCompleted);
    EXPECT_EQ(game().status, GameStatus::Result);
    EXPECT_EQ(coin().target(), 99);
    EXPECT_EQ(user().gameNumber("continue"), 0);
    EXPECT_TRUE(events("design").empty() ||
                events("design").back()["event_id"].get<std::string>().rfind("continue", 0) != 0);

    // Declining afterwards ends the game as usual, and the error, still fading, leaves with the board.
    ASSERT_NE(findText(message), nullptr) << "600 ms into its 1000 ms fade";
    tap(result(), "no");
    EXPECT_EQ(findText(message), nullptr);
    run(500);
    EXPECT_EQ(game().status, GameStatus::Change);
    EXPECT_EQ(result().target, "no");
}

TEST_F(ContinueBoardTest, PaidContinueTakesTheCoinsAndRevivesTheSnakeInPowerMode) {
    ui().scoreBoard->addScore(3);
    die();
    EXPECT_EQ(result().cost(), 100);
    tap(result(), "yes");
    // 500 - 100 = 400 at once on the tap, before the board has closed; the game itself goes back
    // to Doing only after the 500 ms below.
    EXPECT_EQ(coin().target(), 400);
    EXPECT_EQ(user().gameNumber("continue"), 1);
    ASSERT_FALSE(events("design").empty());
    EXPECT_EQ(events("design").back()["event_id"], "continue:count1");
    EXPECT_EQ(events("resource").back()["amount"], -100);
    EXPECT_TRUE(services::cover().cover()->isVisible) << "the screen stays dimmed while the board hides";
    run(500);
    EXPECT_EQ(game().status, GameStatus::Doing);
    // The score of 3 survives the revival.
    EXPECT_EQ(ui().scoreBoard->score, 3);
    EXPECT_EQ(snake().dumpState()["mode"], "power");

    // A second death asks the same price again.
    die();
    EXPECT_TRUE(result().isCompleted);
    tap(result(), "yes");
    EXPECT_EQ(coin().target(), 300);
    EXPECT_EQ(events("design").back()["event_id"], "continue:count2");
}

TEST_F(ContinueBoardTest, KeysPressTheOpenBoardsButtonsOnceItTakesTouches) {
    game().setStatus(GameStatus::Pause);
    run(1000);
    // The same key opens no second pause here: with the board open it stands for "yes", and it
    // counts only once the board is unlocked. The target stays "none" until then.
    games::onGameKey(game(), Key::Pause, true);
    EXPECT_EQ(pause().target, "none") << "locked while its advertisement shows";
    ASSERT_TRUE(network().close());
    run(20);
    games::onGameKey(game(), Key::Pause, true);
    EXPECT_EQ(pause().target, "yes") << "Pause again resumes";
    run(500);
    ASSERT_EQ(game().status, GameStatus::Doing);

    game().setStatus(GameStatus::Result);
    // Pressed without any frame in between, so the board is still opening.
    games::onGameKey(game(), Key::N, true);
    EXPECT_EQ(result().target, "none") << "locked while it opens";
    run(500);
    games::onGameKey(game(), Key::N, true);
    EXPECT_EQ(result().target, "no");
    EXPECT_FALSE(result().isVisible);
}

class BrokeContinueTest : public BoardsFixture {
protected:
    // Starting from no coins makes the score the only source of coins in these tests.
    BrokeContinueTest() : BoardsFixture(Behaviour::Fill, 0) {}
};

TEST_F(BrokeContinueTest, DecliningAScoreOfZeroStillRunsTheCoinAnimationWithPlusZero) {
    die();
    clearSounds();
    tap(result(), "no");
    EXPECT_NE(findText("+0"), nullptr);
    // Just past the 2000 ms the coins need to reach the counter, when both sounds have played
    // once.
    app.run(2010);
    EXPECT_EQ(countSound("upgrade1"), 1);
    EXPECT_EQ(countSound("coin1"), 1);
    EXPECT_EQ(coin().target(), 0);
}

// The coins for the score land on the counter 2000 ms after "no", the game is saved 500 ms after it:
// the coins on their way are on disk already and count as earned.
TEST_F(BrokeContinueTest, CoinsOnTheirWayAreSavedCountAsEarnedAndNotInTheNextGame) {
    ui().scoreBoard->addScore(7);
    die();
    tap(result(), "no");
    // Read straight after the tap, with no frame run: the file already has 7, although the counter
    // below still shows 0 after 500 ms.
    EXPECT_EQ(json::parse(app.readDocument("gamefile.json"))["coin"], 7) << "saved when given";
    run(500);
    ASSERT_EQ(game().status, GameStatus::Change);
    EXPECT_EQ(gameEarnings(), std::vector<double>{7});
    EXPECT_EQ(coin().target(), 0) << "the counter waits for the coin to land";

    // The next game starts before the reward has landed.
    user().startGame();
    // The new game starts from 7 coins, including those still on their way, not from the 0 on the
    // counter. Otherwise the landing would look like 7 coins earned in this game.
    EXPECT_EQ(user().gameNumber("coin0"), 7);
    // With the 500 ms already run this makes 2100, past the landing at 2000.
    app.run(1600);  // the reward's flight only, the game standing still
    EXPECT_EQ(json::parse(app.readDocument("gamefile.json"))["coin"], 7);
    // Saves the second game with nothing scored; the list still has the single 7 from the first.
    user().saveGame(0, 100);
    EXPECT_EQ(gameEarnings(), std::vector<double>{7}) << "the landing earns the next game nothing";
}

struct AdCase {
    const char* name;
    Behaviour ads;
    bool shows;  // the rewarded ad comes on screen
};

class PauseBoardTest : public BoardsFixture, public ::testing::WithParamInterface<AdCase> {
protected:
    PauseBoardTest() : BoardsFixture(GetParam().ads, 0) {}

    // Frames of 10 ms, counting the times the board went from locked to unlocked.
    int unlocks(double ms) {
        // Counts changes from locked to unlocked, not frames spent unlocked, so a board that
        // unlocks twice gives 2. The state is read on both sides of each frame, and the comparison
        // adds 0 or 1.
        int count = 0;
        for (double done = 0; done < ms; done += 10) {
            const bool before = pause().isCompleted;
            frame(10);
            count += !before && pause().isCompleted;
        }
        return count;
    }
};

TEST_P(PauseBoardTest, UnlocksExactlyOncePerRequest) {
    // Two rounds show that a second request starts from a locked board again and isn't completed
    // by something left over from the first.
    for (int round = 1; round <= 2; ++round) {
        game().setStatus(GameStatus::Pause);
        // Still opening at 490 ms, so the old text is up; the 20 ms after it cross the 500 ms
        // mark, where the text changes and the advertisement is asked for.
        EXPECT_EQ(unlocks(490), 0) << "round " << round;
        const std::string before = services::propertyManager().getProperty("script", "pausebefore", "EN");
        EXPECT_EQ(dynamic_cast<eng::Text*>(pause().image("text"))->text(), before);
        int count = unlocks(20);
        const std::string after = services::propertyManager().getProperty("script", "pauseafter", "EN");
        EXPECT_EQ(dynamic_cast<eng::Text*>(pause().image("text"))->text(), after);
        EXPECT_EQ(network().showingKind().has_value(), GetParam().shows);
        if (GetParam().shows) {
            EXPECT_EQ(count, 0);
            // Had this tap counted, the board would take "yes" and leave before the advertisement
            // was closed.
            tap(pause(), "yes");  // touches during the advertisement are ignored
            count += unlocks(eng::SimulatedAdNetwork::kCountdownMs);
            EXPECT_EQ(count, 0);
            ASSERT_TRUE(network().close());
        }
        // Adds to the earlier count, so the total of 1 covers the whole round: an unlock that came
        // too early and a second one that came late would both show. With no advertisement the
        // unlock may fall in either stretch.
        count += unlocks(3000);
        EXPECT_EQ(count, 1) << "round " << round;
        // Each advertisement seen to its end pays 50 coins, so 50 after the first round and 100
        // after the second; a missing or failed one pays nothing.
        EXPECT_EQ(coin().target(), GetParam().shows ? 50 * round : 0) << "round " << round;
        tap(pause(), "yes");
        run(500);
        EXPECT_EQ(game().status, GameStatus::Doing);
        EXPECT_EQ(pause().target, "yes");
        // Without this wait the second round could ask before an advertisement is ready, and the
        // "loaded" case expects one.
        run(1000);  // the rewarded ad loads again
    }
}

// The last argument turns the case's name into the test's suffix, which may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Ads, PauseBoardTest,
                         ::testing::Values(AdCase{"loaded", Behaviour::Fill, true},
                                           AdCase{"none", Behaviour::NoFill, false},
                                           AdCase{"showFails", Behaviour::ShowFail, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
