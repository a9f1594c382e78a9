/*
 * Pins how settings are named, gathered and refused: a dotted key maps to an environment variable,
 * values taken from the environment first outrank those a file adds later, and a failed load
 * returns false and leaves earlier values in place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "EngineFixture.h"
#include "engine/Settings.h"

using eng::Settings;

TEST(SettingsTest, KeysMapToPrefixedUpperCaseVariables) {
    EXPECT_EQ(Settings::environmentName("ads.android.appId"), "SNAKE_ADS_ANDROID_APPID");
    EXPECT_EQ(Settings::environmentName("analytics.gameKey"), "SNAKE_ANALYTICS_GAMEKEY");
}

TEST(SettingsTest, TheFileGivesValuesAndTheEnvironmentWins) {
    TempDir dir;
    const auto path = dir.path() / "deploy.conf";
    // The # inside abc#1 belongs to the value, and the line without an equals sign must not fail
    // the load.
    std::ofstream(path) << "# deployment\n  analytics.gameKey = abc#1  \nads.ios.appId=from-file\nno equals sign\n";
    ::setenv("SNAKE_ADS_IOS_APPID", "from-env", 1);
    // The variable exists only around this call, so the from-env found below must have been kept
    // here and not looked up later.
    Settings s = Settings::fromEnvironment();
    ::unsetenv("SNAKE_ADS_IOS_APPID");
    ASSERT_TRUE(s.loadFile(path.string()));
    EXPECT_EQ(s.get("analytics.gameKey"), "abc#1");
    EXPECT_EQ(s.get("ads.ios.appId"), "from-env");
    EXPECT_EQ(s.getOr("store.iosAppId", "none"), "none");
    EXPECT_FALSE(s.loadFile((dir.path() / "missing.conf").string()));
    EXPECT_EQ(s.get("analytics.gameKey"), "abc#1");
}

// Only a regular file of a few lines is read: /dev/zero or a huge file must not fill the memory.
TEST(SettingsTest, OnlyASmallRegularFileIsRead) {
    TempDir dir;
    const auto big = dir.path() / "big.conf";
    std::ofstream(big) << std::string(Settings::kMaxFileBytes + 1, '#');
    Settings s;
    std::string error;
    EXPECT_FALSE(s.loadFile(big.string(), &error));
    EXPECT_EQ(error, "larger than 64 KiB, the limit for a settings file");
    EXPECT_FALSE(s.loadFile("/dev/zero", &error));
    EXPECT_EQ(error, "not a regular file");
}
