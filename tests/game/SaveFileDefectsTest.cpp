#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Classes/Data/MetaManager.h"
#include "Classes/Data/UserManager.h"
#include "TestApp.h"

namespace game::test {
namespace {

using nlohmann::json;

// A game file as a player's phone might hold it after a crash, a bad copy or tampering, and what the
// save data must make of it: the coins and best score it keeps, and whether the original is set aside
// (a file that cannot be read at all, or holds a number beyond what the game keeps; a readable one
// keeps its good values in place).
struct GameFileCase {
    const char* name;
    std::string contents;
    json coin;
    json best;
    bool keptAside;
};

std::string nested(int depth) {
    return R"({"coin": 5, "extra": )" + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
}

const GameFileCase kGameFileCases[] = {
    {"truncated", R"({"coin": 250, "best": 1)", 0, 0, true},
    {"empty", "", 0, 0, true},
    {"binary", std::string("\x00\xff\x7f{\"coin\"\x01", 10), 0, 0, true},
    {"not_utf8", "{\"coin\": 3, \"name\": \"\xc3\x28\"}", 0, 0, true},
    {"deeply_nested", nested(500000), 0, 0, true},
    {"nested_within_limits", nested(40), 5, 0, false},
    {"array_instead_of_object", "[250, 12]", 0, 0, true},
    {"wrong_types", R"({"coin": "250", "best": [12], "adsCount": null})", 0, 0, false},
    {"negative_coins", R"({"coin": -1, "best": 12})", 0, 12, false},
    // Beyond any whole number the game keeps: never written by the game, so the file is damaged.
    {"enormous_coins", R"({"coin": 2147483648, "best": 1e300})", 0, 0, true},
    {"coins_near_the_largest_double", R"({"coin": 1e308, "best": 5})", 0, 0, true},
    {"enormous_rate_count", R"({"coin": 5, "rate": {"count": -3e9, "status": "yet"}})", 0, 0, true},
    {"largest_whole_values", R"({"coin": 2147483647, "best": 2147483647})", 2147483647, 2147483647, false},
    {"beyond_64_bits", R"({"coin": 18446744073709551616, "best": 99999999999999999999999})", 0, 0, true},
    {"number_out_of_double_range", R"({"coin": 1e400, "best": 3})", 0, 0, true},
    {"fractional", R"({"coin": 12.5, "best": 0.001})", 0, 0, false},
    {"whole_number_written_as_fraction", R"({"coin": 120.0, "best": 7e1})", 120, 70, false},
    {"negative_zero", R"({"coin": -0.0, "best": -0})", 0, 0, false},
    {"extra_keys", R"({"coin": 80, "best": 9, "cheat": true, "rate": {"count": 1, "status": "yet", "x": 1}})", 80,
     9, false},
    {"duplicate_keys", R"({"coin": 1, "coin": 2, "best": 3})", 2, 3, false},
    {"bom_before_the_object", "\xEF\xBB\xBF{\"coin\": 4}", 4, 0, false},
};

class GameFileDefects : public ::testing::TestWithParam<GameFileCase> {
protected:
    GameFileDefects() { app.add<MetaManager>("metaManager"); }
    TestApp app;
};

TEST_P(GameFileDefects, LoadKeepsWhatIsValidAndDefaultsTheRest) {
    const GameFileCase& c = GetParam();
    app.writeDocument(UserManager::gameFile, c.contents);
    UserManager user;

    for (const char* key : {"coin", "best", "coin0", "continue"}) {
        const json& value = user.getGame(key);
        ASSERT_TRUE(value.is_number_integer()) << key << " = " << value;
        EXPECT_GE(value.get<std::int64_t>(), 0) << key;
        EXPECT_LE(value.get<std::int64_t>(), UserManager::maxWhole) << key;
    }
    EXPECT_EQ(user.getGame("coin"), c.coin);
    EXPECT_EQ(user.getGame("best"), c.best);
    // What is in memory is what is on disk, and it reads back.
    EXPECT_EQ(json::parse(app.readDocument(UserManager::gameFile)), user.games);

    const std::string aside = std::string(UserManager::gameFile) + ".bad1";
    ASSERT_EQ(app.hasDocument(aside), c.keptAside);
    if (c.keptAside) {
        EXPECT_EQ(app.readDocument(aside), c.contents) << "the original is kept byte for byte";
        EXPECT_EQ(user.takeStartProblems().size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(SaveData, GameFileDefects, ::testing::ValuesIn(kGameFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The other three files, each broken in the way that matters for it.
struct OtherFileCase {
    const char* name;
    const char* file;
    std::string contents;
    bool keptAside;
};

const OtherFileCase kOtherFileCases[] = {
    {"options_truncated", UserManager::optionFile, R"({"sound": fal)", true},
    {"options_wrong_types", UserManager::optionFile, R"({"button": "x", "pos": "y", "sound": 0, "lang": 2.5})",
     false},
    {"options_language_out_of_range", UserManager::optionFile, R"({"lang": 0})", false},
    {"options_language_beyond_whole_numbers", UserManager::optionFile, R"({"lang": 1e308})", true},
    {"version_object", UserManager::versionFile, R"({"version": "1.0.0"})", true},
    {"version_empty_array", UserManager::versionFile, "[]", false},
    {"maps_wrong_entries", UserManager::mapFile, R"([[1, 0], "x", [1], null, [0, 1e308]])", false},
    {"maps_binary", UserManager::mapFile, std::string("\x89PNG\r\n\x1a\n\0\0", 10), true},
};

class OtherFileDefects : public ::testing::TestWithParam<OtherFileCase> {
protected:
    OtherFileDefects() { app.add<MetaManager>("metaManager"); }
    TestApp app;
};

TEST_P(OtherFileDefects, LoadGivesUsableValues) {
    const OtherFileCase& c = GetParam();
    app.writeDocument(c.file, c.contents);
    UserManager user;

    EXPECT_EQ(user.getOption("button"), 3);
    EXPECT_TRUE(user.getOption("sound").is_boolean());
    EXPECT_TRUE(user.getCurLang() == "EN" || user.getCurLang() == "KO");
    ASSERT_FALSE(user.version.empty());
    EXPECT_TRUE(user.version[0].is_string());
    ASSERT_EQ(user.maps.size(), 20u);
    for (const json& entry : user.maps) {
        EXPECT_TRUE(entry.is_array() && entry.size() == 2 && entry[0].is_number() && entry[1].is_number()) << entry;
    }
    EXPECT_EQ(app.hasDocument(std::string(c.file) + ".bad1"), c.keptAside);
}

INSTANTIATE_TEST_SUITE_P(SaveData, OtherFileDefects, ::testing::ValuesIn(kOtherFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(SaveFileSize, AHundredMegabyteFileIsKeptAsideUnread) {
    TestApp app;
    app.add<MetaManager>("metaManager");
    constexpr std::uintmax_t kSize = 100u << 20;
    {
        // Mostly a hole in the file: the disk holds next to nothing, but its size is 100 MB.
        std::ofstream out(app.documents / UserManager::gameFile, std::ios::binary);
        out << R"({"coin": 7, "pad": ")";
    }
    std::filesystem::resize_file(app.documents / UserManager::gameFile, kSize);
    const long before = peakResidentKiB();

    UserManager user;

    // Reading the file whole would have raised the peak by 100 MB at least.
    EXPECT_LT(peakResidentKiB() - before, 20 * 1024);
    EXPECT_EQ(user.getGame("coin"), 0);
    EXPECT_EQ(std::filesystem::file_size(app.documents / (std::string(UserManager::gameFile) + ".bad1")), kSize);
    const auto problems = user.takeStartProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("larger than 1 MiB"), std::string::npos);
}

}  // namespace
}  // namespace game::test
