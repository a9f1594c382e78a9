/*
 * Checks which sounds reach the audio backend, and when the saved sound option takes effect. The
 * sound manager works from its own copy of the option, so a change in the user manager shows only
 * after refreshOption(). The headless backend records what was played, and the tests compare that
 * record.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Data/Services.h"
#include "Classes/Data/SoundTable.h"
#include "TestApp.h"

namespace game::test {
namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    // The core services leave out analytics; the test that needs it adds it itself.
    SoundManagerTest() { app.createCoreServices(); }
    // Paths in the order of playing, with repeats kept.
    std::vector<std::string> played() {
        std::vector<std::string> paths;
        for (const auto& sound : app.backend.recordedAudio().played()) {
            paths.push_back(sound.path);
        }
        return paths;
    }
    TestApp app;
};

TEST_F(SoundManagerTest, LoadsEverySoundOfTheTable) {
    SoundManager& sounds = services::soundManager();
    EXPECT_EQ(sounds.sounds.size(), SoundTable::entries().size());
    for (const auto& entry : SoundTable::entries()) {
        EXPECT_TRUE(sounds.isLoaded(entry.key)) << entry.key;
    }
}

TEST_F(SoundManagerTest, PlaysByKeyAsOftenAsAsked) {
    SoundManager& sounds = services::soundManager();
    sounds.sound("bite1");
    sounds.sound("bite1");
    sounds.sound("home1");
    const auto paths = played();
    ASSERT_EQ(paths.size(), 3u);
    // Looks for the path inside the recorded one, because what stands before it depends on where
    // the bundle lies.
    EXPECT_NE(paths[0].find("Res/Sounds/Games/bite1.mp3"), std::string::npos);
    EXPECT_EQ(paths[0], paths[1]);
    EXPECT_NE(paths[2].find("Res/Sounds/UIs/home1.mp3"), std::string::npos);
}

// changeOption() toggles the saved value. The first bite1 still plays because the manager's copy
// is unchanged; after the refresh neither a known nor an unknown key adds to the record.
TEST_F(SoundManagerTest, SoundOffIsSilentAndOnAgainTakesEffectAtTheNextCall) {
    SoundManager& sounds = services::soundManager();
    services::userManager().changeOption("sound");
    sounds.sound("bite1");
    EXPECT_EQ(played().size(), 1u) << "the option is copied only on refresh";

    sounds.refreshOption();
    EXPECT_FALSE(sounds.isSound);
    sounds.sound("bite1");
    sounds.sound("noSuchSound1");
    EXPECT_EQ(played().size(), 1u);

    services::userManager().changeOption("sound");
    sounds.refreshOption();
    sounds.sound("kill1");
    EXPECT_EQ(played().size(), 2u);
}

TEST_F(SoundManagerTest, StartsSilentWhenTheSavedOptionIsOff) {
    services::userManager().setOptions("sound", false);
    // A second manager is built because the fixture's own one was created while the option was
    // still on.
    SoundManager sounds;
    EXPECT_FALSE(sounds.isSound);
    sounds.sound("bite1");
    EXPECT_TRUE(played().empty());
}

// With sound on, an unknown key does not throw but leaves a "Debug" report. With sound off the
// second unknown key leaves none, so the count stays at 1.
TEST_F(SoundManagerTest, UnknownKeyIsReportedOnlyWhileSoundIsOn) {
    GameAnalytics& analytics = app.add<GameAnalytics>("gameAnalytics");
    SoundManager& sounds = services::soundManager();
    EXPECT_NO_THROW(sounds.sound("noSuchSound1"));
    EXPECT_TRUE(played().empty());
    ASSERT_EQ(analytics.errors().size(), 1u);
    EXPECT_EQ(analytics.errors()[0].severity, "Debug");
    EXPECT_EQ(analytics.errors()[0].message, "no Sound:noSuchSound1");

    services::userManager().setOptions("sound", false);
    sounds.refreshOption();
    sounds.sound("noSuchSound2");
    EXPECT_EQ(analytics.errors().size(), 1u);
}

}  // namespace
}  // namespace game::test
