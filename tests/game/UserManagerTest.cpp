/*
 * Checks how a UserManager reads, repairs and writes the four save files: options, versions, game
 * and maps. A test usually puts a file into the documents folder, builds a UserManager, which
 * loads the files and writes them back as it starts, and compares its memory with the disk.
 * Building a second one over the same folder stands for the next start of the app. The fixture
 * registers MetaManager before a test builds its UserManager. Trouble met at the start is
 * collected, and takeStartProblems hands it out once.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Classes/Data/GameAnalytics.h"
#include "Classes/Data/MetaManager.h"
#include "Classes/Data/UserManager.h"
#include "RecordingAnalytics.h"
#include "TestApp.h"

namespace game::test {
namespace {

using nlohmann::json;

class UserManagerTest : public ::testing::Test {
protected:
    explicit UserManagerTest(eng::DeviceInfo device = TestApp::phone()) : app(std::move(device)) {
        app.add<MetaManager>("metaManager");
    }
    // Reads the disk, not the manager's memory, and throws when the text is not JSON, so a
    // half-written file fails the test.
    json document(const std::string& name) { return json::parse(app.readDocument(name)); }

    TestApp app;
};

TEST_F(UserManagerTest, FirstStartWritesEveryFileWithItsDefaults) {
    UserManager user;

    const json options = document(UserManager::optionFile);
    EXPECT_EQ(options["button"], 3);
    EXPECT_EQ(options["pos"], json::array({320, 568}));
    EXPECT_EQ(options["sound"], true);
    EXPECT_FALSE(options.contains("consent"));
    EXPECT_EQ(options["lang"], 1);
    EXPECT_EQ(user.getCurLang(), "EN");

    EXPECT_EQ(document(UserManager::versionFile), json::array({"1.0.0"}));

    const json games = document(UserManager::gameFile);
    // The whole object is compared, so an extra key fails as much as a wrong value.
    EXPECT_EQ(games, json({{"adsCount", 7}, {"coin", 0}, {"coin0", 0}, {"continue", 0}, {"best", 0}, {"skin", 1},
                           {"rate", {{"count", 0}, {"status", "yet"}}}}));

    const json maps = document(UserManager::mapFile);
    ASSERT_EQ(maps.size(), 20u);
    EXPECT_EQ(maps[0], json::array({1, 0}));
    for (std::size_t i = 1; i < maps.size(); ++i) {
        EXPECT_EQ(maps[i], json::array({0, 0})) << "entry " << i + 1;
    }
    EXPECT_TRUE(user.takeStartProblems().empty());
}

TEST(UserManagerLanguage, DefaultLanguageFollowsThePlatformRules) {
    struct Case {
        const char* platform;
        const char* language;
        const char* expected;
    };
    // Android wants the whole tag "ko-kr" in either case, or the language's own name; "ko" and
    // "ko_KR" stay English. The other platforms here go by the first two letters in either case:
    // "kor" gives KO, while "k" is too short and gives EN.
    const Case cases[] = {
        {"android", "한국어", "KO"}, {"android", "ko-kr", "KO"}, {"android", "KO-KR", "KO"},
        {"android", "ko", "EN"},     {"android", "ko_KR", "EN"}, {"android", "en-US", "EN"},
        {"ios", "ko-KR", "KO"},      {"ios", "ko", "KO"},        {"ios", "kor", "KO"},
        {"ios", "한국어", "EN"},     {"desktop", "Ko", "KO"},    {"desktop", "en", "EN"},
        {"desktop", "", "EN"},       {"web", "k", "EN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UserManager::defaultLanguage(c.platform, c.language), c.expected)
            << c.platform << " / " << c.language;
    }
}

class KoreanPhoneTest : public UserManagerTest {
protected:
    KoreanPhoneTest() : UserManagerTest(TestApp::screen(640, 1280, "android", "ko-KR")) {}
};

TEST_F(KoreanPhoneTest, ChoosesTheLanguageOnlyWhenTheOptionFileIsCreated) {
    {
        UserManager user;
        EXPECT_EQ(user.getCurLang(), "KO");
    }
    // Replaces the file the first start made: its lang 1, English, now wins over the Korean
    // device.
    app.writeDocument(UserManager::optionFile, R"({"lang": 1, "sound": true})");
    UserManager user;
    EXPECT_EQ(user.getCurLang(), "EN");
}

TEST_F(UserManagerTest, ButtonIsBackToThreeAtEveryStart) {
    {
        UserManager user;
        user.setOptions("button", 1);
        EXPECT_EQ(document(UserManager::optionFile)["button"], 1);
    }
    // The 1 just saved does not survive: the next start puts 3 in memory and on disk.
    UserManager user;
    EXPECT_EQ(user.getOption("button"), 3);
    EXPECT_EQ(document(UserManager::optionFile)["button"], 3);
}

TEST_F(UserManagerTest, ChangeOptionSwapsOnlyTheConsentBoardsAnswers) {
    struct Case {
        json stored;
        json expected;
    };
    const Case cases[] = {{"consent", "not"}, {"not", "consent"}, {"authorized", "authorized"},
                          {"denied", "denied"}, {"restricted", "restricted"}};
    UserManager user;
    for (const Case& c : cases) {
        user.setOptions("consent", c.stored);
        user.changeOption("consent");
        EXPECT_EQ(user.getOption("consent"), c.expected) << c.stored;
        EXPECT_EQ(document(UserManager::optionFile)["consent"], c.expected);
    }
}

TEST_F(UserManagerTest, ChangeOptionLeavesAnAbsentConsentAbsent) {
    UserManager user;
    user.changeOption("consent");
    // Asking for a missing key gives null and must not create it, which the file then shows.
    EXPECT_TRUE(user.getOption("consent").is_null());
    EXPECT_FALSE(document(UserManager::optionFile).contains("consent"));
}

TEST_F(UserManagerTest, ChangeOptionInvertsSound) {
    UserManager user;
    user.changeOption("sound");
    EXPECT_EQ(user.getOption("sound"), false);
    EXPECT_EQ(document(UserManager::optionFile)["sound"], false);
    user.changeOption("sound");
    EXPECT_EQ(document(UserManager::optionFile)["sound"], true);
}

TEST_F(UserManagerTest, ShortMapFileIsPaddedToTwenty) {
    app.writeDocument(UserManager::mapFile, "[[1, 5], [1, 3], [0, 2]]");
    UserManager user;
    const json maps = document(UserManager::mapFile);
    ASSERT_EQ(maps.size(), 20u);
    EXPECT_EQ(maps[0], json::array({1, 5}));
    EXPECT_EQ(maps[2], json::array({0, 2}));
    EXPECT_EQ(maps[3], json::array({0, 0}));
    EXPECT_EQ(maps[19], json::array({0, 0}));
    EXPECT_EQ(user.maps, maps);
}

TEST_F(UserManagerTest, UnreadableFileIsKeptAsideAndReadAsMissing) {
    // The colon after "best" and the closing brace are missing, so parsing fails. No earlier save
    // left a good copy here, so the defaults are loaded: coin 0 and adsCount 7.
    const std::string broken = R"({"coin": 250, "best")";
    app.writeDocument(UserManager::gameFile, broken);
    UserManager user;

    EXPECT_EQ(app.readDocument(std::string(UserManager::gameFile) + ".bad1"), broken);
    EXPECT_EQ(user.getGame("coin"), 0);
    EXPECT_EQ(document(UserManager::gameFile)["adsCount"], 7);
    const auto problems = user.takeStartProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("gamefile.json"), std::string::npos);
    EXPECT_TRUE(user.takeStartProblems().empty());
}

// A torn or damaged file costs nothing: every save also keeps a last good copy, loaded in its place,
// and no damaged file ever overwrites one kept aside before.
TEST_F(UserManagerTest, ADamagedFileIsKeptAsideUnderANewNumberAndItsLastGoodCopyLoaded) {
    {
        UserManager user;
        // This save leaves the last good copy that the three rounds below fall back on.
        user.setGame("coin", 250);
    }
    // Bytes a damaged disk leaves behind: the length form keeps the NULs, which a plain literal drops.
    const std::string zeros("\x00\x00", 2);
    // Cut off, whole JSON of the wrong type, and not JSON at all. Each round damages the file
    // anew, so the copies kept aside count up from .bad1 to .bad3.
    for (const std::string& broken : {std::string(R"({"coin": 250, "be)"), std::string("[1]"), zeros}) {
        app.writeDocument(UserManager::gameFile, broken);
        UserManager user;
        EXPECT_EQ(user.getGame("coin"), 250) << broken;
        const auto problems = user.takeStartProblems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("loaded its last good copy gamefile.json.bak"), std::string::npos) << problems[0];
        EXPECT_EQ(problems[0].find("could not be kept aside"), std::string::npos) << problems[0];
        // Only this one parses, so only its report can name the type found.
        if (broken == "[1]") {
            EXPECT_NE(problems[0].find("(holds an array instead of an object)"), std::string::npos);
        }
    }
    EXPECT_EQ(app.readDocument("gamefile.json.bad1"), R"({"coin": 250, "be)");
    EXPECT_EQ(app.readDocument("gamefile.json.bad2"), "[1]");
    ASSERT_TRUE(app.hasDocument("gamefile.json.bad3"));
    EXPECT_EQ(app.readDocument("gamefile.json.bad3"), zeros);
    EXPECT_EQ(document(UserManager::gameFile)["coin"], 250) << "the file is whole again";
}

TEST_F(UserManagerTest, FailedWritesAtStartAreKeptForAnalytics) {
    // Refusing the rename stops each of the four writes before the file gets its real name.
    app.rt->files().beforeRename = [](const std::filesystem::path&) { return false; };
    UserManager user;
    const auto problems = user.takeStartProblems();
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "optionfile.json could not be written: stopped before the rename");
    EXPECT_EQ(problems[3], "mapfile.json could not be written: stopped before the rename");
    EXPECT_FALSE(app.hasDocument(UserManager::optionFile));
    EXPECT_EQ(user.getOption("sound"), true) << "the game runs on from memory";
}

TEST_F(UserManagerTest, FileOfTheWrongShapeIsKeptAside) {
    app.writeDocument(UserManager::optionFile, R"(["sound", false])");
    UserManager user;
    EXPECT_TRUE(app.hasDocument(std::string(UserManager::optionFile) + ".bad1"));
    EXPECT_EQ(user.getOption("sound"), true);
}

TEST_F(UserManagerTest, WrongValueIsDefaultedAloneAndUnknownKeysStay) {
    // Each wrong value falls back alone: text for coin, a fraction for adsCount, a negative coin0.
    // The 1.0 is whole and becomes 1, and inside rate only status is reset while count keeps its
    // 2.
    app.writeDocument(UserManager::gameFile, R"({
        "coin": "lots", "best": 12, "adsCount": 2.5, "coin0": -1, "continue": 1.0,
        "skin": 3, "rate": {"count": 2, "status": 7}, "trophies": {"gold": 1}})");
    app.writeDocument(UserManager::optionFile, R"({"sound": "off", "lang": 2, "consent": 1, "theme": "dark"})");
    UserManager user;

    const json games = document(UserManager::gameFile);
    EXPECT_EQ(games["coin"], 0);
    EXPECT_EQ(games["best"], 12);
    EXPECT_EQ(games["adsCount"], 7);
    EXPECT_EQ(games["coin0"], 0);
    EXPECT_EQ(games["continue"], 1);
    // The comparison above also holds for 1.0, so the stored type is checked separately.
    EXPECT_TRUE(games["continue"].is_number_integer());
    EXPECT_EQ(games["skin"], 3);
    EXPECT_EQ(games["rate"], json({{"count", 2}, {"status", "yet"}}));
    EXPECT_EQ(games["trophies"], json({{"gold", 1}}));

    const json options = document(UserManager::optionFile);
    EXPECT_EQ(options["sound"], true);
    EXPECT_EQ(options["lang"], 2);
    // consent has no default, so a wrong value is dropped together with its key.
    EXPECT_FALSE(options.contains("consent"));
    EXPECT_EQ(options["theme"], "dark");
    // Repairing single values does not count as damage to the file, so no copy is kept aside.
    EXPECT_FALSE(app.hasDocument(std::string(UserManager::gameFile) + ".bad1"));
}

TEST_F(UserManagerTest, CoinsAndBestMustFitAWholeNumberRange) {
    // 2147483647 is 2^31 - 1, the largest 32-bit signed number and the top of the range. Unlike a
    // value of the wrong type, which is defaulted alone, a number beyond it makes the whole file
    // count as damaged.
    app.writeDocument(UserManager::gameFile, R"({"coin": 2147483647, "best": 2147483647, "adsCount": -3})");
    {
        UserManager user;
        EXPECT_EQ(user.getGame("coin"), 2147483647);
        EXPECT_EQ(user.getGame("adsCount"), -3);  // may go below 0
    }
    // One past the range: a damaged file, kept aside, and its last good copy (the one above) loaded.
    app.writeDocument(UserManager::gameFile, R"({"coin": 2147483647, "best": 2147483648, "adsCount": -3})");
    UserManager user;
    EXPECT_TRUE(app.hasDocument(std::string(UserManager::gameFile) + ".bad1"));
    EXPECT_EQ(user.getGame("best"), 2147483647);
    const auto problems = user.takeStartProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("best is 2147483648, beyond the whole numbers the game keeps"), std::string::npos)
        << problems[0];
}

TEST_F(UserManagerTest, StartGameCountsTowardsTheInterstitial) {
    // The count is full once it reaches 0, so one start turns 1 into a full count. The start also
    // copies coin, 40, into coin0 and sets continue back to 0.
    app.writeDocument(UserManager::gameFile, R"({"adsCount": 1, "coin": 40, "continue": 2})");
    UserManager user;
    EXPECT_FALSE(user.isFullCount());
    user.startGame();
    EXPECT_TRUE(user.isFullCount());
    const json games = document(UserManager::gameFile);
    EXPECT_EQ(games["adsCount"], 0);
    EXPECT_EQ(games["coin0"], 40);
    EXPECT_EQ(games["continue"], 0);

    // A reset gives 4, fewer than the 7 of a first start.
    user.resetAdsCount();
    EXPECT_EQ(document(UserManager::gameFile)["adsCount"], 4);
    EXPECT_FALSE(user.isFullCount());
}

TEST_F(UserManagerTest, ContinueIsWrittenWithTheNextWriteOfTheGameFile) {
    UserManager user;
    user.continueGame(100);
    EXPECT_EQ(user.getGame("continue"), 1);
    // continueGame changes memory only; the next setGame writes the whole file and takes the new
    // count along.
    EXPECT_EQ(document(UserManager::gameFile)["continue"], 0);
    user.setGame("coin", 5);
    EXPECT_EQ(document(UserManager::gameFile)["continue"], 1);
}

TEST_F(UserManagerTest, CoinsEarnedCountWhatContinuesCost) {
    auto recording = std::make_unique<RecordingAnalytics>();
    // Taken before the move: the unique_ptr changes hands but the object stays where it is, so the
    // reference keeps working.
    RecordingAnalytics& analytics = *recording;
    app.rt->plugins().analytics = std::move(recording);
    app.writeDocument(UserManager::gameFile, R"({"coin": 150, "best": 12})");
    UserManager& user = app.add<UserManager>("userManager");
    app.add<GameAnalytics>("gameAnalytics");

    user.startGame();
    user.setGame("coin", 50);  // paid a continue
    user.continueGame(100);
    user.setGame("coin", 70);  // and earned 20 afterwards
    // Earned is the coins now, less those at the start, plus what continues cost: 70 - 150 + 1 *
    // 100 = 20. Without the last term the paid continue would show as a loss of 80.
    user.saveGame(20, 100);
    EXPECT_EQ(analytics.events,
              (std::vector<std::string>{"Sink continue 100", "Complete stage1 20", "Source game 20"}));
    EXPECT_EQ(user.getGame("best"), 20);
}

TEST_F(UserManagerTest, SaveGameKeepsTheHigherBest) {
    UserManager user;
    user.saveGame(12, 100);
    EXPECT_EQ(document(UserManager::gameFile)["best"], 12);
    user.saveGame(7, 100);
    EXPECT_EQ(user.getGame("best"), 12);
}

}  // namespace
}  // namespace game::test
