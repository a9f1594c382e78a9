/*
 * Drives the simulated ad network through init, load, show and close, with the clock moved by
 * hand. The network reports through one callback, which the fixture turns into phase:kind strings
 * such as loaded:interstitial, and the tests compare and drain that list. Reports of show and
 * close arrive with a later frame, so a step comes before each such check. A full-screen ad takes
 * the touches until it is closed, a rewarded one pays only after its countdown, and a banner
 * leaves input to the game.
 */
#include "engine/plugins/SimulatedAdNetwork.h"

#include "PluginFixture.h"

using eng::SimulatedAdNetwork;

namespace {

class AdNetworkTest : public PluginTest {
protected:
    // The tall 640 x 1280 screen makes the visible area run from y = -320 to 960 around the centre
    // (320, 320), and the positions below count on it.
    AdNetworkTest() : PluginTest(device("android", 640, 1280)) {}

    SimulatedAdNetwork& start(SimulatedAdNetwork::Behaviour behaviour = SimulatedAdNetwork::Behaviour::Fill) {
        // A second start replaces the network, but the event list stays, so whatever was not taken
        // before remains in it.
        network = std::make_unique<SimulatedAdNetwork>(behaviour);
        network->init([this](const eng::AdEvent& e) { events.push_back(e.phase + ":" + e.kind); }, false);
        // By the end of this frame the init report is in the list; without the step it could turn
        // up among a test's own events.
        step();
        return *network;
    }
    void loadAndWait(const std::string& kind, std::optional<bool> consent = true) {
        network->load(kind, {"unit-" + kind, consent, false});
        run(1000);
    }
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    std::unique_ptr<SimulatedAdNetwork> network;
    std::vector<std::string> events;
};

TEST_F(AdNetworkTest, InitThenEachLoadWithinASecond) {
    start();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"init:"});
    network->load("interstitial", {"unit", true, false});
    EXPECT_FALSE(network->isLoaded("interstitial"));
    run(990);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"loaded:interstitial"});
    EXPECT_TRUE(network->isLoaded("interstitial"));
}

TEST_F(AdNetworkTest, FullScreenAdShowsTheConsentAndTakesEveryTouchUntilClosed) {
    start();
    loadAndWait("interstitial", false);
    int stageTouches = 0;
    // Covers the whole visible area beneath the ad, so a touch the ad let through would be
    // counted.
    eng::Rect& backdrop = runtime.newRect(nullptr, 320, 320, 640, 1280);
    backdrop.setTouchListener([&](const eng::TouchEvent& e) {
        if (e.phase == eng::TouchPhase::Began) ++stageTouches;
        return true;
    });

    network->show("interstitial");
    EXPECT_EQ(network->showingKind(), "interstitial");
    // Drops anything reported inside show itself: the displayed event must come with the next
    // frame.
    takeEvents();
    step();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"displayed:interstitial"}) << "on screen, between frames";
    EXPECT_TRUE(drawsText("Advertisement"));
    EXPECT_TRUE(drawsText("non-personalised"));
    tap(320, 320);
    EXPECT_EQ(stageTouches, 0);
    EXPECT_TRUE(runtime.touch().isOverlayTakingTouches());

    // The close button sits in the top right corner of the visible area (it starts at y = -320).
    takeEvents();
    tap(640 - 16 - 28, -320 + 16 + 28);
    EXPECT_FALSE(network->showingKind());
    step();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"closed:interstitial"});
    EXPECT_FALSE(network->isLoaded("interstitial"));  // shown once, it must be loaded again
    tap(320, 320);
    EXPECT_EQ(stageTouches, 1);
    EXPECT_FALSE(runtime.touch().isOverlayTakingTouches());
}

struct CountdownCase {
    double closeAfterMs;
    std::vector<std::string> events;
};

// GoogleTest finds this overload by its name and the argument's namespace and uses it to print a
// failing parameter readably.
void PrintTo(const CountdownCase& c, std::ostream* os) { *os << "close after " << c.closeAfterMs << " ms"; }

class RewardedCountdown : public AdNetworkTest, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(RewardedCountdown, RewardOnlyWhenTheCountdownRanOut) {
    start();
    loadAndWait("rewardedInterstitial");
    takeEvents();
    network->show("rewardedInterstitial");
    EXPECT_TRUE(drawsText("personalised"));
    run(GetParam().closeAfterMs);
    // Closing at 4990 ms leaves 10 ms; at 8000 ms the count stays at 0 and does not turn negative.
    EXPECT_DOUBLE_EQ(network->remainingCountdownMs(), std::max(0.0, 5000 - GetParam().closeAfterMs));
    EXPECT_TRUE(network->close());
    step();
    EXPECT_EQ(takeEvents(), GetParam().events);
    EXPECT_EQ(network->shownKinds(), std::vector<std::string>{"rewardedInterstitial"});
}

// 4990 and 5000 sit on either side of the limit: the reward needs the full five seconds, and
// closing later still pays it just once.
INSTANTIATE_TEST_SUITE_P(
    CloseTimes, RewardedCountdown,
    ::testing::Values(CountdownCase{0, {"displayed:rewardedInterstitial", "closed:rewardedInterstitial"}},
                      CountdownCase{4990, {"displayed:rewardedInterstitial", "closed:rewardedInterstitial"}},
                      CountdownCase{5000, {"displayed:rewardedInterstitial", "reward:rewardedInterstitial",
                                           "closed:rewardedInterstitial"}},
                      CountdownCase{8000, {"displayed:rewardedInterstitial", "reward:rewardedInterstitial",
                                           "closed:rewardedInterstitial"}}),
    [](const auto& info) { return "closeAt" + std::to_string(static_cast<int>(info.param.closeAfterMs)); });

TEST_F(AdNetworkTest, BannerIsAStripAtTheBottomOfTheVisibleArea) {
    start();
    loadAndWait("banner");
    EXPECT_FALSE(network->isBannerVisible());
    network->show("banner");
    EXPECT_TRUE(network->isBannerVisible());
    EXPECT_FALSE(runtime.touch().isOverlayTakingTouches()) << "a strip at the edge leaves the game its input";
    runtime.render();
    bool found = false;
    for (const auto& call : backend.recorder().lastFrame()) {
        if (call.kind == "rect" && call.width == 640) {
            // The call's y is the rect's centre, so adding half the height gives its lower edge.
            EXPECT_DOUBLE_EQ(call.y + call.height / 2, 960);  // the visible area ends at 320 + 640
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(AdNetworkTest, BehavioursChosenAtStart) {
    using B = SimulatedAdNetwork::Behaviour;
    start(B::NoFill);
    loadAndWait("interstitial");
    // Six seconds in all: no fill reports neither loaded nor failed.
    run(5000);
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"init:"});
    EXPECT_FALSE(network->isLoaded("interstitial"));

    start(B::Fail);
    loadAndWait("interstitial");
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"init:", "failed:interstitial"}));
    EXPECT_FALSE(network->isLoaded("interstitial"));

    // Loading succeeds here and only the showing fails, so the kind must not enter shownKinds.
    start(B::ShowFail);
    loadAndWait("interstitial");
    EXPECT_TRUE(network->isLoaded("interstitial"));
    takeEvents();
    network->show("interstitial");
    EXPECT_FALSE(network->showingKind());
    step();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"failed:interstitial"});
    EXPECT_TRUE(network->shownKinds().empty());

    EXPECT_EQ(SimulatedAdNetwork::behaviourFromString("showfail"), B::ShowFail);
    EXPECT_FALSE(SimulatedAdNetwork::behaviourFromString("sometimes"));
}

TEST_F(AdNetworkTest, ShowingWhatIsNotLoadedFails) {
    start();
    takeEvents();
    network->show("interstitial");
    step();
    EXPECT_EQ(takeEvents(), std::vector<std::string>{"failed:interstitial"});
    EXPECT_FALSE(network->showingKind());
}

}  // namespace
