/*
 * Exercises the path from GameAnalytics through the local analytics plug-in to its event list and
 * log file: how ids, signs, builds and severities come out, and what is kept back. The fixture's
 * constructor installs the plug-in and the meta manager, but the user manager and the analytics
 * wait for create(). A test can therefore first write the version file, put keys in the settings
 * or take the plug-in away. After the calls, the assertions read the plug-in's events, filtered by
 * category.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "Classes/Data/GameAnalytics.h"
#include "Classes/Data/MetaManager.h"
#include "Classes/Data/UserManager.h"
#include "TestApp.h"
#include "engine/plugins/LocalAnalytics.h"

namespace game::test {
namespace {

using nlohmann::json;

class GameAnalyticsTest : public ::testing::Test {
protected:
    GameAnalyticsTest() {
        eng::LocalAnalytics::Options options;
        options.idSeed = 3;
        app.rt->plugins().analytics = std::make_unique<eng::LocalAnalytics>(options);
        app.add<MetaManager>("metaManager");
    }
    // Call this once the test's files and settings are in place; the user manager goes in before
    // the analytics.
    GameAnalytics& create() {
        app.add<UserManager>("userManager");
        return app.add<GameAnalytics>("gameAnalytics");
    }
    // Dereferences the plug-in, so neither this nor eventsOf() may be called once a test has reset
    // it.
    eng::LocalAnalytics& plugin() { return static_cast<eng::LocalAnalytics&>(*app.rt->plugins().analytics); }
    std::vector<json> eventsOf(const std::string& category) {
        std::vector<json> out;
        for (const auto& e : plugin().events())
            if (e["category"] == category) out.push_back(e);
        return out;
    }

    TestApp app;
};

TEST_F(GameAnalyticsTest, ResourceFlows) {
    GameAnalytics& analytics = create();
    // Three calls, two events: the zero amount must leave no trace, so the sink is events[0] and
    // the source events[1].
    analytics.resource(0, "game");  // a game that earned nothing sends nothing
    EXPECT_TRUE(eventsOf("resource").empty());
    analytics.resource(-100, "continue");
    analytics.resource(12, "game");
    const auto events = eventsOf("resource");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event_id"], "Sink:coin:continue:continue");
    EXPECT_EQ(events[0]["amount"], -100.0);  // the collector's sign for a sink
    EXPECT_EQ(events[1]["event_id"], "Source:coin:game:game");
    EXPECT_EQ(events[1]["amount"], 12.0);
}

TEST_F(GameAnalyticsTest, BuildFromTheVersionFileAndTheOtherEvents) {
    // Written before create(), since the build in the events comes from this file.
    app.writeDocument(UserManager::versionFile, R"(["2.3.4"])");
    GameAnalytics& analytics = create();
    analytics.design("option:option2");
    analytics.progression("Complete", 1, 42);
    const auto design = eventsOf("design");
    ASSERT_EQ(design.size(), 1u);
    EXPECT_EQ(design[0]["event_id"], "option:option2");
    EXPECT_FALSE(design[0].contains("value"));
    EXPECT_EQ(design[0]["build"], "2.3.4");
    const auto progression = eventsOf("progression");
    ASSERT_EQ(progression.size(), 1u);
    EXPECT_EQ(progression[0]["event_id"], "Complete:stage1");
    EXPECT_EQ(progression[0]["score"], 42);
}

// The version file's text goes into every event: only as much as the collector takes.
TEST(GameAnalyticsBuild, TheBuildFromTheVersionFileIsBoundToTheCollectorsLimit) {
    struct Case {
        std::string version;
        json build;  // null: no build sent
    };
    // The limit is 32 bytes. 524288 nines shrink to 32; "1.0." takes 4 and leaves room for 28 of
    // the 40 x's. In the third case 31 bytes are followed by a three-byte character, 34 in all: a
    // cut at 32 would split it, so the whole character goes and 31 remain. A control character
    // drops the build altogether.
    const std::vector<Case> cases{
        {std::string(1 << 19, '9'), std::string(32, '9')},
        {"1.0." + std::string(40, 'x'), "1.0." + std::string(28, 'x')},
        {std::string(31, 'v') + "\xED\x95\x9C", std::string(31, 'v')},  // not cut inside a character
        {"bad\u0007", nullptr},
    };
    // Every case needs an app of its own, because the version file has to be there before the user
    // manager is added.
    for (const Case& c : cases) {
        TestApp fresh;
        eng::LocalAnalytics::Options options;
        options.idSeed = 3;
        fresh.rt->plugins().analytics = std::make_unique<eng::LocalAnalytics>(options);
        fresh.add<MetaManager>("metaManager");
        fresh.writeDocument(UserManager::versionFile, json::array({c.version}).dump());
        fresh.add<UserManager>("userManager");
        fresh.add<GameAnalytics>("gameAnalytics").design("ads:full");
        const auto& events = static_cast<eng::LocalAnalytics&>(*fresh.rt->plugins().analytics).events();
        ASSERT_FALSE(events.empty());
        // The design event is the newest, hence back(). The contains() test comes first because
        // events is const, and indexing a const json with a missing key is undefined.
        EXPECT_EQ(events.back().contains("build") ? events.back()["build"] : json(nullptr), c.build)
            << c.version.substr(0, 40);
    }
}

TEST_F(GameAnalyticsTest, ErrorsAreForwardedAndKept) {
    GameAnalytics& analytics = create();
    analytics.error("Critical", "@game boom");
    analytics.error("Debug", "no Sound:bite9");
    ASSERT_EQ(analytics.errors().size(), 2u);
    // The kept list has the severity as it was passed, while the event carries it in lower case.
    EXPECT_EQ(analytics.errors()[0].severity, "Critical");
    EXPECT_EQ(analytics.errors()[0].message, "@game boom");
    const auto events = eventsOf("error");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["severity"], "critical");
    EXPECT_EQ(events[1]["message"], "no Sound:bite9");
}

TEST_F(GameAnalyticsTest, KeyAndSecretFromTheSettingsAreNeverWritten) {
    const std::string key = "00112233445566778899aabbccddeeff";
    const std::string secret = "0011223344556677889900aabbccddeeff001122";
    app.rt->settings().set(GameAnalytics::kGameKeySetting, key);
    app.rt->settings().set(GameAnalytics::kSecretSetting, secret);
    GameAnalytics& analytics = create();
    EXPECT_TRUE(plugin().hasSenderKeys());
    analytics.design("ads:full");
    // Puts the secret into the message itself, so the test covers text that happens to contain it
    // as well as the settings.
    analytics.error("Critical", "a handler printed " + secret);
    for (const auto& entry : std::filesystem::directory_iterator(app.documents)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(text.find(key), std::string::npos) << entry.path();
        EXPECT_EQ(text.find(secret), std::string::npos) << entry.path();
    }
    // Without a log file the loop above could pass with nothing to search.
    EXPECT_TRUE(app.hasDocument(eng::LocalAnalytics::kLogFile));
}

TEST_F(GameAnalyticsTest, WithoutAPlugInNothingBreaks) {
    // Removed before create(), so the analytics is also built without a plug-in; errors() must
    // still fill up.
    app.rt->plugins().analytics.reset();
    GameAnalytics& analytics = create();
    analytics.design("ads:full");
    analytics.resource(-100, "continue");
    analytics.error("Debug", "still kept");
    EXPECT_EQ(analytics.errors().size(), 1u);
}

}  // namespace
}  // namespace game::test
