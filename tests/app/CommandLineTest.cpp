/*
 * Checks how command-line text becomes application settings, and that bad text comes back as a
 * message instead. The parse helper registers the options on a fresh CommandLine, runs the
 * arguments through it and then validates the result, so a test sees the filled options and the
 * first error together. An empty optional as the error means that the arguments were accepted. Two
 * tables feed the parameterised tests, one of device choices and one of refusals, while the last
 * tests also use CommandLine directly with other sets of options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/AppOptions.h"
#include "options/CommandLine.h"
#include "platform/PlatformPlugins.h"

namespace {

struct Parsed {
    AppOptions options;
    std::optional<std::string> error;
};

Parsed parse(const std::vector<std::string>& args) {
    Parsed p;
    CommandLine commandLine;
    // The options have to be registered before the parse, because a name the command line does not
    // know is refused, as --frobnicate is below.
    p.options.addTo(commandLine);
    p.error = commandLine.parse(args);
    // Validation runs only on arguments that parsed, so a parse error is kept and not overwritten
    // by a later one.
    if (!p.error) p.error = p.options.validate();
    return p;
}

TEST(AppOptions, DefaultsToThePhoneOnTheDesktop) {
    const Parsed p = parse({});
    ASSERT_FALSE(p.error);
    EXPECT_EQ(p.options.deviceWidth, 1080);
    EXPECT_EQ(p.options.deviceHeight, 2160);
    EXPECT_EQ(p.options.safeInsets.top, 0);
    EXPECT_EQ(p.options.platform, "desktop");
    EXPECT_FALSE(p.options.language);
    EXPECT_FALSE(p.options.screenshotFile);
}

struct DeviceCase {
    std::vector<std::string> args;
    int width, height, top, bottom;
};

class DeviceChoice : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceChoice, GivesScreenSizeAndSafeInsets) {
    const Parsed p = parse(GetParam().args);
    // *p.error is evaluated only when the assertion fails, which is just when it holds a message.
    ASSERT_FALSE(p.error) << *p.error;
    EXPECT_EQ(p.options.deviceWidth, GetParam().width);
    EXPECT_EQ(p.options.deviceHeight, GetParam().height);
    EXPECT_EQ(p.options.safeInsets.top, GetParam().top);
    EXPECT_EQ(p.options.safeInsets.bottom, GetParam().bottom);
}

// The first two inset numbers are top and bottom: 10,20,0,0 gives top 10 and bottom 20. The last
// row shows that zeros given outright still replace the preset's 130 and 60, so a zero inset is
// not the same as none given.
INSTANTIATE_TEST_SUITE_P(
    Devices, DeviceChoice,
    ::testing::Values(DeviceCase{{"--device", "tall-phone"}, 1080, 2340, 130, 60},
                      DeviceCase{{"--device", "tablet"}, 1536, 2048, 0, 0},
                      DeviceCase{{"--device=square"}, 1000, 1000, 0, 0},
                      DeviceCase{{"--device", "720x1600"}, 720, 1600, 0, 0},
                      // Insets given on the command line win over the preset's, in either order.
                      DeviceCase{{"--safe-insets", "10,20,0,0", "--device", "tall-phone"}, 1080, 2340, 10, 20},
                      DeviceCase{{"--device", "tall-phone", "--safe-insets", "0,0,0,0"}, 1080, 2340, 0, 0}));

TEST(AppOptions, ReadsTheRestOfTheOptions) {
    const Parsed p = parse({"--fullscreen", "--data", "/tmp/d", "--bundle", "/tmp/b", "--settings", "s.txt",
                            "--platform", "ios", "--lang", "ko-KR", "--seed", "42"});
    ASSERT_FALSE(p.error) << *p.error;
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_EQ(p.options.dataDir->string(), "/tmp/d");
    EXPECT_EQ(p.options.bundleDir->string(), "/tmp/b");
    EXPECT_EQ(p.options.settingsFile->string(), "s.txt");
    EXPECT_EQ(p.options.platform, "ios");
    EXPECT_EQ(*p.options.language, "ko-KR");
    EXPECT_EQ(*p.options.seed, 42u);
}

TEST(AppOptions, ScreenshotRunsForTheGivenTime) {
    const Parsed p = parse({"--screenshot", "out.png", "--after", "2500"});
    ASSERT_FALSE(p.error);
    EXPECT_EQ(p.options.screenshotFile->string(), "out.png");
    EXPECT_DOUBLE_EQ(p.options.screenshotAfterMs, 2500);
}

class BadArguments : public ::testing::TestWithParam<std::vector<std::string>> {};

// A refusal may come from parsing or from validation; the test accepts either, as long as there is
// text to show.
TEST_P(BadArguments, AreRefusedWithAMessage) {
    const Parsed p = parse(GetParam());
    ASSERT_TRUE(p.error);
    EXPECT_FALSE(p.error->empty());
}

// --fullscreen is accepted on its own above, so the row with --frames 2 is refused for the
// combination, and --fullscreen=yes because a flag takes no value.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadArguments,
    ::testing::Values(std::vector<std::string>{"--device", "watch"}, std::vector<std::string>{"--device", "0x100"},
                      std::vector<std::string>{"--device", "1080x"}, std::vector<std::string>{"--device"},
                      std::vector<std::string>{"--safe-insets", "1,2,3"},
                      std::vector<std::string>{"--safe-insets", "1,2,3,4,5"},
                      std::vector<std::string>{"--safe-insets", "1,-2,3,4"},
                      std::vector<std::string>{"--platform", "web"}, std::vector<std::string>{"--seed", "-1"},
                      std::vector<std::string>{"--after", "100"},  // without --screenshot
                      std::vector<std::string>{"--screenshot", "a.png", "--after", "soon"},
                      std::vector<std::string>{"--frames", "0"},
                      std::vector<std::string>{"--frames", "2", "--fullscreen"},
                      std::vector<std::string>{"--fullscreen=yes"}, std::vector<std::string>{"--frobnicate"},
                      // Text a recording's header could not hold as JSON, or a terminal should not see.
                      std::vector<std::string>{"--lang", "\xff\xfe"}, std::vector<std::string>{"--lang", "ko\x1b[2J"},
                      std::vector<std::string>{"--lang", std::string(65, 'k')}));

TEST(AppOptions, TextGivenIsPlainAndEchoedWithoutControlBytes) {
    EXPECT_FALSE(parse({"--lang", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"}).error) << "Korean is fine";
    const Parsed p = parse({"--device", "\x1b[31mwatch"});
    ASSERT_TRUE(p.error);
    // The message spells the escape byte as the four characters \x1B, so the echoed argument stays
    // readable without reaching the terminal as a control code.
    EXPECT_NE(p.error->find("\\x1B[31mwatch"), std::string::npos) << *p.error;
    EXPECT_EQ(p.error->find('\x1b'), std::string::npos);

    PluginChoices plugins;
    CommandLine commandLine;
    plugins.addTo(commandLine);
    // parse returns the error, so true here means refused: the text ends in a UTF-8 lead byte with
    // no continuation. The same CommandLine then accepts the next arguments, so a refusal leaves
    // it usable.
    EXPECT_TRUE(commandLine.parse({"--tracking", "auth\xc3"}));
    EXPECT_FALSE(commandLine.parse({"--tracking", "authorized"}));
}

TEST(CommandLine, FrontEndsAddTheirOwnOptions) {
    CommandLine commandLine;
    bool headless = false;
    std::string script;
    commandLine.addFlag("--headless", "no window", [&] { headless = true; });
    // An option's handler can refuse its value by returning a message; nullopt accepts it.
    commandLine.addOption("--script", "FILE", "commands to run", [&](const std::string& v) -> std::optional<std::string> {
        script = v;
        return std::nullopt;
    });
    EXPECT_FALSE(commandLine.parse({"--headless", "--script", "play.txt"}));
    EXPECT_TRUE(headless);
    EXPECT_EQ(script, "play.txt");
    EXPECT_NE(commandLine.usage("snake").find("--script FILE"), std::string::npos);
}

}  // namespace
