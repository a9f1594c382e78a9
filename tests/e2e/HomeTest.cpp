/*
 * Plays the home screen in headless runs: each test writes a script of waits, taps and dumps, runs
 * it with a fixed seed on a temporary data folder, and checks the JSON states that come back in
 * script order. A dump shows the scene, the boards and buttons, the ads, the save files and the
 * sounds, so a test sees what a tap changed as well as where it led. The number of dumps is
 * asserted before one is indexed, so a script cut short fails there instead of reading past the
 * end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "HarnessRun.h"

namespace {

using e2e::runHeadless;
using nlohmann::json;

// Places on a phone (640 x 1280 canvas units): the top bar's buttons, the option board's pictures
// and its close button.
constexpr const char* kSoundButton = "37.5 -224";
constexpr const char* kOptionButton = "105 -224";
constexpr const char* kSwipePicture = "320 51";
constexpr const char* kCloseButton = "560 -128";

// An event without a category or an id reads as an empty string through value() and just fails to
// match, so events of other shapes may stand in the same list.
bool hasDesignEvent(const json& analytics, const std::string& id) {
    return std::any_of(analytics.begin(), analytics.end(), [&](const json& event) {
        return event.value("category", "") == "design" && event.value("event_id", "") == id;
    });
}

TEST(Home, FreshInstallConsentOptionBoardThenAGame) {
    e2e::TempFolder data;
    // Four dumps come out of this script: 0 before the answer, 1 after the yes, 2 after the option
    // board was used and closed, 3 after the tap that starts the game.
    const std::string script = std::string("wait 4000\ndump -\n") +   // consent board, locked or open
                               "wait 500\ntap 320 569\nwait 1000\ndump -\n" +  // yes
                               "tap " + kOptionButton + "\nwait 600\n" +
                               "touch began " + kSwipePicture + "\ntouch ended " + kSwipePicture + "\n" +
                               "tap " + kCloseButton + "\nwait 600\ndump -\n" +
                               "tap 320 900\nwait 500\ndump -\n";
    const auto run = runHeadless({"--seed", "7", "--data", data.path().string()}, script);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 4u);

    EXPECT_EQ(dumps[0]["home"]["status"], "consent");
    EXPECT_TRUE(dumps[0]["home"]["consentBoard"]["isVisible"]);
    // Null stands for a question not answered yet, which is distinct from a false.
    EXPECT_EQ(dumps[0]["ads"]["isConsented"], nullptr);
    EXPECT_FALSE(dumps[0]["ads"]["bannerVisible"]);  // nothing loads before the answer

    EXPECT_EQ(dumps[1]["home"]["status"], "doing");
    // The consent switch joins the buttons only at a start that finds an answer stored.
    EXPECT_EQ(dumps[1]["home"]["buttonNames"], (json{"sound", "option", "review"}));
    EXPECT_EQ(dumps[1]["files"]["optionfile.json"]["consent"], "consent");
    EXPECT_EQ(dumps[1]["ads"]["isConsented"], true);
    EXPECT_TRUE(dumps[1]["ads"]["bannerVisible"]);

    EXPECT_EQ(dumps[2]["home"]["status"], "doing");
    EXPECT_FALSE(dumps[2]["home"]["optionBoard"]["isVisible"]);
    EXPECT_EQ(dumps[2]["files"]["optionfile.json"]["button"], 1);  // swipe
    EXPECT_TRUE(hasDesignEvent(dumps[2]["analytics"], "option:option1"));

    EXPECT_EQ(dumps[3]["scene"], "Game");
    EXPECT_EQ(dumps[3]["game"]["status"], "doing");
    EXPECT_EQ(dumps[3]["game"]["control"]["mode"], 1);
}

TEST(Home, AStoredAnswerMeansNoQuestionAndAConsentSwitch) {
    e2e::TempFolder data;
    // Both runs share these arguments and so the data folder: the first leaves the answer that the
    // second finds.
    const std::vector<std::string> args{"--seed", "7", "--data", data.path().string()};
    ASSERT_EQ(runHeadless(args, e2e::toHomeWithConsent()).exitStatus, 0);
    // This script taps nothing, so the home screen has to reach "doing" by itself.
    const auto dumps = runHeadless(args, "wait 4000\ndump -\n").dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["home"]["status"], "doing");
    EXPECT_EQ(dumps[0]["home"]["consentBoard"], nullptr);
    EXPECT_EQ(dumps[0]["home"]["buttonNames"], (json{"sound", "option", "review", "consent"}));
    EXPECT_EQ(dumps[0]["ads"]["isConsented"], true);
}

TEST(Home, TrackingAnswerOnIosAsksNothingOnScreen) {
    e2e::TempFolder data;
    // The only tap is the one that starts the game; a consent board in the way would leave the
    // second dump short of "Game".
    const auto run = runHeadless(
        {"--seed", "7", "--data", data.path().string(), "--platform", "ios", "--tracking", "authorized"},
        "wait 4500\ndump -\ntap 320 900\nwait 100\ndump -\n");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["home"]["status"], "doing");
    EXPECT_EQ(dumps[0]["home"]["consentBoard"], nullptr);
    EXPECT_EQ(dumps[0]["files"]["optionfile.json"]["consent"], "authorized");
    EXPECT_EQ(dumps[0]["ads"]["isConsented"], true);
    EXPECT_EQ(dumps[1]["scene"], "Game");
}

TEST(Home, SoundButtonSilencesEveryLaterSound) {
    e2e::TempFolder data;
    // The first dump comes before the sound button is pressed and is the baseline: the list of
    // sounds must not have grown by the second.
    const std::string script = e2e::toHomeWithConsent() + "dump -\ntap " + kSoundButton + "\nwait 100\n" +
                               "tap " + kOptionButton + "\nwait 600\ntap " + kCloseButton + "\nwait 600\n" +
                               "tap 320 900\nwait 2000\ndump -\n";
    const auto run = runHeadless({"--seed", "7", "--data", data.path().string()}, script);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[1]["files"]["optionfile.json"]["sound"], false);
    EXPECT_EQ(dumps[1]["scene"], "Game");
    // The option board opened and closed and a game began ("item1"), all without a sound.
    EXPECT_EQ(dumps[1]["sounds"], dumps[0]["sounds"]);
}

}  // namespace
