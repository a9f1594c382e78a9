/*
 * Checks the descriptions of a system built from a browser's user agent, from Linux strings passed
 * in, and from the machine running the test. Fixed inputs are compared with exact expected values,
 * and the results then go through one shared set of rules for version form, name length and a JSON
 * round trip. The description of the running machine gets the rules alone, since its values differ
 * from host to host.
 */
#include "engine/plugins/SystemDescription.h"

#include <gtest/gtest.h>

#include <regex>

using eng::SystemDescription;

namespace {

// The collector's rules: a known platform, then a space and up to three numbers of up to five digits ...
void expectAKnownPlatformAndVersion(const SystemDescription& d) {
    static const std::regex osVersion("^(ios|android|windows|mac_osx|linux|webgl) [0-9]{1,5}(\\.[0-9]{1,5}){0,2}$");
    EXPECT_TRUE(std::regex_match(d.osVersion, osVersion)) << d.osVersion;
    // The pattern accepts any listed platform, so this ties the version to the description's own
    // one: for "linux" the first 6 characters must be "linux ".
    EXPECT_EQ(d.osVersion.substr(0, d.platform.size() + 1), d.platform + " ");
}

// ... a device and a manufacturer of 1 to 32 bytes ...
void expectShortNames(const SystemDescription& d) {
    for (const auto& text : {d.device, d.manufacturer}) {
        EXPECT_FALSE(text.empty());
        EXPECT_LE(text.size(), 32u) << text;
    }
}

// ... and a recording carries it through unchanged.
void expectCarriedThroughARecording(const SystemDescription& d) {
    std::string problem;
    const auto back = SystemDescription::fromJson(d.toJson(), problem);
    // Must be an ASSERT, as the next line dereferences the result; it leaves only this helper, and
    // the caller's test goes on.
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(back->toJson(), d.toJson());
}

void expectWithinTheCollectorsRules(const SystemDescription& d) {
    expectAKnownPlatformAndVersion(d);
    expectShortNames(d);
    expectCarriedThroughARecording(d);
}

TEST(SystemDescriptionTest, ABrowsersUserAgentGivesTheSystemItRunsOn) {
    struct Case {
        const char* userAgent;
        SystemDescription expected;
    };
    // Tokens overlap: the iPhone and iPad strings also say "Mac OS X" and the Android ones
    // "Linux", yet the more specific system must win. Underscores in a version become dots (17_4_1
    // gives 17.4.1), and a system without a version gets 0. In the hostile case the version stops
    // after five digits, and the control characters go before the model is cut to exactly 32
    // bytes.
    const Case cases[] = {
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_4_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
         "Version/17.4 Mobile/15E148 Safari/604.1",
         {"ios", "ios 17.4.1", "iPhone", "apple"}},
        {"Mozilla/5.0 (iPad; CPU OS 16_6 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Mobile/15E148",
         {"ios", "ios 16.6", "iPad", "apple"}},
        {"Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Mobile "
         "Safari/537.36",
         {"android", "android 14", "Pixel 7", "unknown"}},
        // The reduced user agent keeps the model back.
        {"Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Mobile",
         {"android", "android 10", "unknown", "unknown"}},
        {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0",
         {"windows", "windows 10.0", "unknown", "unknown"}},
        {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4",
         {"mac_osx", "mac_osx 10.15.7", "unknown", "apple"}},
        {"Mozilla/5.0 (X11; Linux x86_64; rv:115.0) Gecko/20100101 Firefox/115.0", {"linux", "linux 0", "unknown", "unknown"}},
        {"", {"webgl", "webgl 0", "unknown", "unknown"}},
        // A hostile one: a model far too long, with control characters, and a version far too precise.
        {"X (Linux; Android 123456.7.8.9; \x1b[2J\nModelNameThatGoesOnAndOnAndOnForeverAndEver)",
         {"android", "android 12345", "[2JModelNameThatGoesOnAndOnAndOn", "unknown"}},
    };
    for (const auto& c : cases) {
        // Names the user agent in failures inside the shared helpers too, which cannot tell the
        // cases apart.
        SCOPED_TRACE(c.userAgent);
        const auto d = SystemDescription::fromUserAgent(c.userAgent);
        EXPECT_EQ(d.platform, c.expected.platform);
        EXPECT_EQ(d.osVersion, c.expected.osVersion);
        EXPECT_EQ(d.device, c.expected.device);
        EXPECT_EQ(d.manufacturer, c.expected.manufacturer);
        expectWithinTheCollectorsRules(d);
    }
}

TEST(SystemDescriptionTest, LinuxFromTheKernelReleaseAndTheFirmwaresNames) {
    // The version ends at the first dash, so "-18-amd64" is left out.
    const auto d = SystemDescription::forLinux("6.1.0-18-amd64", "ThinkPad X1 Carbon Gen 9", "LENOVO");
    EXPECT_EQ(d.osVersion, "linux 6.1.0");
    EXPECT_EQ(d.device, "ThinkPad X1 Carbon Gen 9");
    EXPECT_EQ(d.manufacturer, "LENOVO");
    expectWithinTheCollectorsRules(d);
    // A manufacturer of spaces alone counts as missing, just like an empty one.
    const auto bare = SystemDescription::forLinux("", "", "  ");
    EXPECT_EQ(bare.osVersion, "linux 0");
    EXPECT_EQ(bare.device, "unknown");
    EXPECT_EQ(bare.manufacturer, "unknown");
    expectWithinTheCollectorsRules(SystemDescription::ofThisLinux());
}

}  // namespace
