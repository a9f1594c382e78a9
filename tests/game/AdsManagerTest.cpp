/*
 * Follows an advertisement from the player's consent answer through loading and showing to the
 * call back that ends the request. start() builds an app with simulated plug-ins and the real
 * services, request() names the caller and sets the status, and time moved on through the app lets
 * the network load, show or fail. Results are read mainly from the caller's recorded calls, the
 * network's state, the analytics log and the user manager. start() has to come first, because the
 * accessors reach into the app it makes.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Classes/Data/AdsManager.h"
#include "Classes/Data/GameAnalytics.h"
#include "Classes/Data/MetaManager.h"
#include "Classes/Data/UserManager.h"
#include "TestApp.h"
#include "engine/plugins/LocalAnalytics.h"
#include "engine/plugins/SimulatedAdNetwork.h"
#include "engine/plugins/SimulatedTrackingPermission.h"

namespace game::test {
namespace {

using Behaviour = eng::SimulatedAdNetwork::Behaviour;
using Status = AdsManager::Status;
using nlohmann::json;

// Who asked for the advertisement: records every call back it gets.
struct RecordingCaller : AdsCaller {
    void changeScene() override { calls.push_back("changeScene"); }
    void closeAds(bool isCompleted) override { calls.push_back(isCompleted ? "closeAds(true)" : "closeAds(false)"); }
    std::vector<std::string> calls;
};

// Tests fill this with designated initializers, which C++ accepts in declaration order, so
// reordering the fields breaks the calls below. A field left out keeps its default.
struct Start {
    std::string platform = "android";
    json consent = "consent";  // null: the player has not answered
    Behaviour ads = Behaviour::Fill;
    std::optional<std::string> trackingAnswer = {};
};

// The services up to the advertising one, over the simulated plug-ins, as the logo creates them.
class AdsManagerTest : public ::testing::Test {
protected:
    // Builds a new app and drops the one before, so references taken from an earlier start() are
    // dead afterwards. The plug-ins and the stored consent go in before the ads manager is
    // created, because tests expect isConsented() to reflect that answer as soon as start()
    // returns.
    AdsManager& start(Start s = {}) {
        app = std::make_unique<TestApp>(TestApp::screen(640, 1280, s.platform));
        auto& plugins = app->rt->plugins();
        plugins.ads = std::make_unique<eng::SimulatedAdNetwork>(s.ads);
        plugins.tracking = std::make_unique<eng::SimulatedTrackingPermission>(s.trackingAnswer);
        eng::LocalAnalytics::Options options;
        options.idSeed = 1;
        plugins.analytics = std::make_unique<eng::LocalAnalytics>(options);
        app->add<MetaManager>("metaManager");
        UserManager& user = app->add<UserManager>("userManager");
        if (!s.consent.is_null()) user.setOptions("consent", s.consent);
        app->add<GameAnalytics>("gameAnalytics");
        return app->add<AdsManager>("adsManager");
    }
    eng::SimulatedAdNetwork& network() { return static_cast<eng::SimulatedAdNetwork&>(*app->rt->plugins().ads); }
    UserManager& user() { return *app->rt->registry().get<UserManager>("userManager"); }
    AdsManager& ads() { return *app->rt->registry().get<AdsManager>("adsManager"); }
    GameAnalytics& analytics() { return *app->rt->registry().get<GameAnalytics>("gameAnalytics"); }
    std::vector<std::string> designEvents() {
        std::vector<std::string> ids;
        for (const auto& e : static_cast<eng::LocalAnalytics&>(*app->rt->plugins().analytics).events())
            if (e["category"] == "design") ids.push_back(e["event_id"]);
        return ids;
    }
    // The caller is set before the status because setStatus() may call back before it returns, as
    // it does when no interstitial is due.
    void request(Status status) {
        ads().setEngine(&caller);
        ads().setStatus(status);
    }

    std::unique_ptr<TestApp> app;
    RecordingCaller caller;
};

// An empty flag differs from false: with false, advertisements still load but are marked as not
// consented, while with no answer nothing loads.
struct ConsentCase {
    json stored;
    std::optional<bool> flag;
};

class ConsentTable : public AdsManagerTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTable, StoredAnswerGivesTheFlagOfEveryLoad) {
    start({.consent = GetParam().stored});
    EXPECT_EQ(ads().isConsented(), GetParam().flag);
    app->run(1000);
    if (GetParam().flag.has_value()) {
        // The outer optional is empty when that kind has not been loaded, and the inner one is the
        // flag passed with the load. Wrapping the expected flag makes a missing load fail the
        // comparison.
        EXPECT_EQ(network().consentOfLastLoad("banner"), std::optional<std::optional<bool>>(GetParam().flag));
        EXPECT_EQ(network().consentOfLastLoad("rewardedInterstitial"),
                  std::optional<std::optional<bool>>(GetParam().flag));
        EXPECT_TRUE(network().isBannerVisible());
    } else {
        // First start: nothing loads and no banner shows until the home screen has the answer.
        EXPECT_FALSE(network().isInitialized());
        EXPECT_FALSE(network().consentOfLastLoad("banner"));
        EXPECT_FALSE(network().isBannerVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentTable,
                         ::testing::Values(ConsentCase{"consent", true}, ConsentCase{"authorized", true},
                                           ConsentCase{"not", false}, ConsentCase{"denied", false},
                                           ConsentCase{"unavailable", true}, ConsentCase{json(), std::nullopt}),
                         [](const auto& info) {
                             // A null value holds no string and get<std::string>() would throw on
                             // it, so that case gets a fixed name.
                             return info.param.stored.is_null() ? std::string("absent")
                                                                : info.param.stored.template get<std::string>();
                         });

TEST_F(AdsManagerTest, AnswerGivenOnTheHomeScreenStartsTheNetwork) {
    start({.consent = json()});
    user().setOptions("consent", "not");
    EXPECT_EQ(ads().loadData(), "not");
    ads().initAds();
    app->run(1000);
    EXPECT_EQ(network().consentOfLastLoad("interstitial"), std::optional<std::optional<bool>>(false));
    EXPECT_TRUE(network().isBannerVisible());
}

struct TrackingCase {
    const char* answer;
    const char* stored;
    bool flag;
};

class TrackingAnswer : public AdsManagerTest, public ::testing::WithParamInterface<TrackingCase> {};

// Starts from a stored "denied" so that a different answer shows up as an overwrite: "authorized"
// replaces it and turns the flag to true. The mapping function is then checked directly as well.
TEST_P(TrackingAnswer, IsAskedAgainOnIosAndStored) {
    // The player answered the tracking request at an earlier start; the system now says otherwise.
    start({.platform = "ios", .consent = "denied", .trackingAnswer = GetParam().answer});
    app->advance(10);
    EXPECT_EQ(user().getOption("consent"), GetParam().stored);
    EXPECT_EQ(ads().isConsented(), GetParam().flag);
    const auto mapped = AdsManager::trackingConsent(GetParam().answer);
    EXPECT_EQ(mapped.stored, GetParam().stored);
    EXPECT_EQ(mapped.isConsented, GetParam().flag);
}

// "restricted" is stored as "authorized", and "notDetermined" as "denied". An unknown answer such
// as "somethingNew" is stored unchanged and counts as consent.
INSTANTIATE_TEST_SUITE_P(Answers, TrackingAnswer,
                         ::testing::Values(TrackingCase{"authorized", "authorized", true},
                                           TrackingCase{"restricted", "authorized", true},
                                           TrackingCase{"denied", "denied", false},
                                           TrackingCase{"notDetermined", "denied", false},
                                           TrackingCase{"unavailable", "unavailable", true},
                                           TrackingCase{"somethingNew", "somethingNew", true}),
                         [](const auto& info) { return std::string(info.param.answer); });

// The first case has a system answer stored but runs on Android; the second runs on iOS but holds
// the answer "consent". The simulated system would say "denied", so a request made by mistake
// would also show up as a changed option.
TEST_F(AdsManagerTest, NoTrackingRequestOnAndroidOrForABoardAnswer) {
    const Start cases[] = {{.platform = "android", .consent = "authorized", .trackingAnswer = "denied"},
                           {.platform = "ios", .consent = "consent", .trackingAnswer = "denied"}};
    for (const Start& s : cases) {
        start(s);
        app->advance(10);
        EXPECT_EQ(static_cast<eng::SimulatedTrackingPermission&>(*app->rt->plugins().tracking).requestCount(), 0);
        EXPECT_EQ(user().getOption("consent"), s.consent);
    }
}

// Follows the countdown in adsCount: it starts at 7 and drops by one per game, so game 7 brings it
// to 0 and an interstitial is due. Showing it sets the count to 4, games 8 to 11 bring it to 0
// again, and after that second showing game 12 leaves 3.
TEST_F(AdsManagerTest, InterstitialAtTheEndOfGame7AndThenEvery4Games) {
    start();
    app->run(1000);
    std::vector<int> withAd;
    for (int game = 1; game <= 12; ++game) {
        user().startGame();
        request(Status::Full);
        if (network().showingKind() == "interstitial") {
            withAd.push_back(game);
            EXPECT_TRUE(caller.calls.empty());  // the game leaves only once the advertisement closed
            network().close();
            app->advance(10);
        }
        EXPECT_EQ(caller.calls, std::vector<std::string>{"changeScene"}) << "game " << game;
        caller.calls.clear();
        app->run(1000);  // the next interstitial loads meanwhile
    }
    EXPECT_EQ(withAd, (std::vector<int>{7, 11}));
    EXPECT_EQ(user().getGame("adsCount"), 3);
    EXPECT_EQ(designEvents(), (std::vector<std::string>{"ads:full", "ads:full"}));
}

struct RewardCase {
    double watchedMs;
    const char* call;
};

class RewardedPause : public AdsManagerTest, public ::testing::WithParamInterface<RewardCase> {};

// The watched time decides the argument of closeAds(): about 1000 ms gives false, about 5000 ms
// gives true. The "ads:pause" event is checked on both sides of a short advance, because it must
// not be sent by the request itself.
TEST_P(RewardedPause, RewardOnlyWhenWatchedToTheEnd) {
    start();
    app->run(1000);
    request(Status::Pause);
    ASSERT_EQ(network().showingKind(), "rewardedInterstitial");
    EXPECT_TRUE(designEvents().empty()) << "sent once the advertisement is on screen";
    app->advance(10);
    EXPECT_EQ(designEvents(), std::vector<std::string>{"ads:pause"});
    app->run(GetParam().watchedMs);
    network().close();
    app->advance(10);
    EXPECT_EQ(caller.calls, std::vector<std::string>{GetParam().call});
    EXPECT_EQ(ads().status(), Status::Closed);
    app->run(1000);
    EXPECT_TRUE(network().isLoaded("rewardedInterstitial"));  // loaded again for the next pause
}

INSTANTIATE_TEST_SUITE_P(Watched, RewardedPause,
                         ::testing::Values(RewardCase{1000, "closeAds(false)"}, RewardCase{5000, "closeAds(true)"}),
                         [](const auto& info) { return "ms" + std::to_string(static_cast<int>(info.param.watchedMs)); });

// No time passes between a request and its check, so the call back must come from inside
// setStatus(). Seven games make the interstitial due, and with none loaded the caller still gets
// changeScene.
TEST_F(AdsManagerTest, NoFillEndsEveryRequestAtOnce) {
    start({.ads = Behaviour::NoFill});
    app->run(2000);
    for (int game = 1; game <= 7; ++game) user().startGame();
    request(Status::Pause);
    EXPECT_EQ(caller.calls, std::vector<std::string>{"closeAds(false)"});  // inside the call: no coins
    request(Status::Full);
    EXPECT_EQ(caller.calls, (std::vector<std::string>{"closeAds(false)", "changeScene"}));
    EXPECT_EQ(user().getGame("adsCount"), 0);  // no interstitial shown: the count stays due
    EXPECT_TRUE(designEvents().empty());
}

TEST_F(AdsManagerTest, InterstitialNotDueLeavesAtOnceWithoutTouchingTheCount) {
    start();
    app->run(1000);
    user().startGame();
    request(Status::Full);
    EXPECT_EQ(caller.calls, std::vector<std::string>{"changeScene"});
    EXPECT_FALSE(network().showingKind());
    EXPECT_EQ(user().getGame("adsCount"), 6);
}

class ShowFail : public AdsManagerTest, public ::testing::WithParamInterface<Status> {};

// A show that fails late must end the request just as a missing advertisement does. Comparing the
// whole list of calls after 10 seconds catches a second call back as well as a missing one.
TEST_P(ShowFail, CallerIsCalledBackExactlyOnce) {
    start({.ads = Behaviour::ShowFail});
    app->run(1000);
    // Without these seven games the Full request would not be due and would call changeScene at
    // once, failing the check that nothing has been called yet.
    for (int game = 1; game <= 7; ++game) user().startGame();
    request(GetParam());
    EXPECT_TRUE(caller.calls.empty());  // it was allowed to show; the failure comes from the network
    app->run(10000);
    const std::string expected = GetParam() == Status::Full ? "changeScene" : "closeAds(false)";
    EXPECT_EQ(caller.calls, std::vector<std::string>{expected});
    ASSERT_FALSE(analytics().errors().empty());
    EXPECT_EQ(analytics().errors().back().severity, "Debug");
    EXPECT_EQ(analytics().errors().back().message,
              std::string("simulated show failure status ") + AdsManager::toString(GetParam()));
    EXPECT_EQ(ads().status(), Status::Closed);
    // Nothing reached the screen: no "ads:" event, and the interstitial is still due.
    EXPECT_TRUE(designEvents().empty());
    EXPECT_EQ(user().getGame("adsCount"), 0);
}

INSTANTIATE_TEST_SUITE_P(Requests, ShowFail, ::testing::Values(Status::Pause, Status::Full),
                         [](const auto& info) { return std::string(AdsManager::toString(info.param)); });

// A failure of the interstitial while the rewarded advertisement plays is logged with the current
// status, but the request stays open. Ending it here would give the caller closeAds(false) and
// lose the reward.
TEST_F(AdsManagerTest, AFailureOfAnotherKindDuringTheRewardedAdDoesNotEndTheRequest) {
    start();
    app->run(1000);
    request(Status::Pause);
    ASSERT_EQ(network().showingKind(), "rewardedInterstitial");
    ads().onAdEvent({"failed", "interstitial", true, "no fill"});
    EXPECT_TRUE(caller.calls.empty());
    EXPECT_EQ(ads().status(), Status::Pause);
    EXPECT_EQ(analytics().errors().back().message, "no fill status pause");
    app->run(5000);
    network().close();
    app->advance(10);
    EXPECT_EQ(caller.calls, std::vector<std::string>{"closeAds(true)"}) << "the reward still counts";
}

// The click is logged as its text plus its phase and leaves the request open. The first close ends
// it with false, since hardly any time was watched; the second finds no open request and must add
// no call.
TEST_F(AdsManagerTest, OtherPhasesAreReportedAndALateCloseCallsNobody) {
    start();
    app->run(1000);
    request(Status::Pause);
    ads().onAdEvent({"clicked", "rewardedInterstitial", false, "tapped"});
    EXPECT_EQ(analytics().errors().back().message, "tapped phase clicked");
    network().close();
    app->advance(10);
    ads().onAdEvent({"closed", "rewardedInterstitial", false, "again"});
    EXPECT_EQ(caller.calls, std::vector<std::string>{"closeAds(false)"});
}

TEST_F(AdsManagerTest, UnitIdsComeFromThePlatformsSettings) {
    start({.platform = "desktop"});
    EXPECT_EQ(ads().adUnitId("banner"), "");  // no ids in the code
    app->rt->settings().set("ads.ios.interstitial", "ios-unit");
    app->rt->settings().set("ads.android.interstitial", "android-unit");
    EXPECT_EQ(AdsManager().adUnitId("interstitial"), "ios-unit");  // every platform but Android: the iOS set
    // The second start() brings a new runtime with its own settings, so the Android id has to be
    // set again before the manager is built.
    start({.platform = "android"});
    app->rt->settings().set("ads.android.interstitial", "android-unit");
    app->rt->settings().set("ads.android.appId", "android-app");
    AdsManager android;
    EXPECT_EQ(android.adUnitId("interstitial"), "android-unit");
    EXPECT_EQ(android.appId(), "android-app");
}

}  // namespace
}  // namespace game::test
