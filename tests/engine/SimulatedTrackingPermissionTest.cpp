#include "engine/plugins/SimulatedTrackingPermission.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "PluginFixture.h"

using eng::SimulatedTrackingPermission;

namespace {

class TrackingTest : public PluginTest {
protected:
    explicit TrackingTest(std::string platform = "desktop") : PluginTest(device(std::move(platform))) {}

    void ask(SimulatedTrackingPermission& tracking) {
        tracking.request([this](const std::string& status) { answers.push_back(status); });
    }
    std::vector<std::string> answers;
};

class FixedAnswer : public TrackingTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FixedAnswer, ComesOnTheNextFrame) {
    SimulatedTrackingPermission tracking{std::string(GetParam())};
    ask(tracking);
    EXPECT_TRUE(answers.empty());  // a system never answers inside the call
    step();
    EXPECT_EQ(answers, std::vector<std::string>{GetParam()});
    step();
    EXPECT_EQ(answers.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, FixedAnswer, ::testing::Values("authorized", "denied", "restricted", "unavailable"));

TEST_F(TrackingTest, NoSuchPermissionOffIos) {
    SimulatedTrackingPermission tracking;
    ask(tracking);
    EXPECT_FALSE(tracking.isPromptShown());
    step();
    EXPECT_EQ(answers, std::vector<std::string>{"unavailable"});
}

class TrackingOnIos : public TrackingTest {
protected:
    TrackingOnIos() : TrackingTest("ios") {}
};

TEST_F(TrackingOnIos, PromptAnswersAndIsAskedOnlyOnce) {
    const auto state = folder / "tracking-state.txt";
    {
        SimulatedTrackingPermission tracking(std::nullopt, "Snake Snacks", state);
        ask(tracking);
        EXPECT_TRUE(tracking.isPromptShown());
        EXPECT_TRUE(runtime.touch().isOverlayTakingTouches());
        run(1000);
        EXPECT_TRUE(answers.empty());  // the prompt waits for the player
        // "Allow" is the lower of the two buttons, 136 units below the centre of the visible area.
        tap(320, 320 + 136);
        step();
        EXPECT_EQ(answers, std::vector<std::string>{"authorized"});
        EXPECT_FALSE(tracking.isPromptShown());
        EXPECT_FALSE(runtime.touch().isOverlayTakingTouches());
    }
    // The next start of the app: the system remembers and answers without a prompt.
    SimulatedTrackingPermission tracking(std::nullopt, "Snake Snacks", state);
    ask(tracking);
    EXPECT_FALSE(tracking.isPromptShown());
    step();
    EXPECT_EQ(answers, (std::vector<std::string>{"authorized", "authorized"}));
}

// A FIFO in place of the remembered answer blocks nothing (the prompt shows); a link there is replaced
// by the answer, its target left alone.
TEST_F(TrackingOnIos, TheRememberedAnswerIsOnlyEverAPlainFile) {
    const auto state = folder / "tracking.json";
    ASSERT_EQ(::mkfifo(state.c_str(), 0600), 0);
    {
        SimulatedTrackingPermission tracking(std::nullopt, "Snake Snacks", state);
        ask(tracking);
        EXPECT_TRUE(tracking.isPromptShown());
    }
    std::filesystem::remove(state);
    const auto target = folder / "target.txt";
    { std::ofstream(target) << "precious"; }
    std::filesystem::create_symlink(target, state);
    SimulatedTrackingPermission tracking(std::nullopt, "Snake Snacks", state);
    ask(tracking);
    EXPECT_TRUE(tracking.isPromptShown()) << "a link is not the remembered answer";
    EXPECT_TRUE(tracking.press("Allow"));
    step();
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(state));
}

TEST_F(TrackingOnIos, AskNotToTrackIsDenied) {
    SimulatedTrackingPermission tracking;
    ask(tracking);
    EXPECT_TRUE(tracking.press("Ask App Not to Track"));
    step();
    EXPECT_EQ(answers, std::vector<std::string>{"denied"});
}

}  // namespace
