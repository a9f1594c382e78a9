/*
 * Exercises loading and saving in real temporary folders, with the emphasis on what survives when
 * something goes wrong. Tests prepare files, links or folders directly on disk, call Files, then
 * look at both the returned status and what is left on disk. A load tells a missing file from an
 * unreadable one, and a save goes through a temporary file that is renamed over the old one.
 */
#include <fstream>

#include <sys/stat.h>

#include "EngineFixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh pair of folders for each test, so file names can be reused freely between tests.
class FilesTest : public ::testing::Test {
protected:
    // Must stay above files, which is built from these paths; members are initialised in order of
    // declaration.
    TempDir bundle, docs;
    Files files{bundle.path(), docs.path()};
};

}  // namespace

TEST_F(FilesTest, SaveThenLoadGivesTheValueBack) {
    const nlohmann::json value = {{"coin", 120}, {"best", 7}, {"lang", "KO"}};
    ASSERT_TRUE(files.saveJson("gamefile.json", value));
    const JsonLoad load = files.loadJson("gamefile.json");
    EXPECT_EQ(load.status, LoadStatus::Ok);
    EXPECT_EQ(load.value, value);
    // The temporary file was renamed, not copied, so nothing is left beside the save.
    EXPECT_FALSE(fs::exists(docs.path() / "gamefile.json.tmp"));
}

TEST_F(FilesTest, ASaveThatDiesBeforeTheRenameLeavesTheOldFileIntact) {
    ASSERT_TRUE(files.saveJson("optionfile.json", {{"isSound", true}}));
    fs::path seenTmp;
    // The hook runs when the temporary file is written but not yet renamed; returning false makes
    // the save stop there and report failure.
    files.beforeRename = [&](const fs::path& tmp) {
        seenTmp = tmp;
        return false;  // the app "dies" here
    };
    EXPECT_FALSE(files.saveJson("optionfile.json", {{"isSound", false}}));
    // The new text was complete on disk, but only in the temporary file.
    std::ifstream tmp(seenTmp);
    EXPECT_EQ(nlohmann::json::parse(tmp), (nlohmann::json{{"isSound", false}}));
    const JsonLoad load = files.loadJson("optionfile.json");
    EXPECT_EQ(load.status, LoadStatus::Ok);
    EXPECT_EQ(load.value, (nlohmann::json{{"isSound", true}}));

    files.beforeRename = nullptr;  // the next start saves normally over the leftover
    EXPECT_TRUE(files.saveJson("optionfile.json", {{"isSound", false}}));
    EXPECT_EQ(files.loadJson("optionfile.json").value, (nlohmann::json{{"isSound", false}}));
}

TEST_F(FilesTest, ASaveThatCannotWriteReportsFailure) {
    writeFile(docs.path() / "plain", "a file where the documents folder should be");
    // Its documents folder is a plain file, so nothing can be created or found beneath it.
    Files below{bundle.path(), docs.path() / "plain"};
    std::string why;
    EXPECT_FALSE(below.saveJson("mapfile.json", nlohmann::json::array({1, 2}), &why));
    EXPECT_EQ(why, "cannot create a temporary file beside mapfile.json: Not a directory");
    // A path that leads through a plain file counts as Missing, not Unreadable.
    EXPECT_EQ(below.loadJson("mapfile.json").status, LoadStatus::Missing);
    // Failures are counted per Files object, so the one working on the good folder is still at 0.
    EXPECT_EQ(below.failedSaves(), 1);
    EXPECT_EQ(files.failedSaves(), 0);
    EXPECT_FALSE(files.saveJson("bad.json", std::string("\xff\xfe"), &why));  // not UTF-8: cannot be written as JSON
    EXPECT_EQ(why, "a text in it is not valid UTF-8");
    EXPECT_EQ(files.failedSaves(), 1);
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Links planted in the documents folder: a save replaces the link itself and never writes its target.
TEST_F(FilesTest, NoSaveWritesThroughASymbolicLink) {
    writeFile(docs.path() / "target.txt", "precious");
    // The temporary, the real and the backup name all point at the same target, so writing through
    // any one of them would change it.
    for (const char* link : {"gamefile.json.tmp", "gamefile.json", "gamefile.json.bak"}) {
        fs::create_symlink(docs.path() / "target.txt", docs.path() / link);
    }
    // The load refuses the link itself; its target is an ordinary file that could have been read.
    EXPECT_EQ(files.loadJson("gamefile.json").status, LoadStatus::Unreadable) << "a link is no save file";
    ASSERT_TRUE(files.saveJson("gamefile.json", {{"coin", 1}}));
    EXPECT_EQ(contents(docs.path() / "target.txt"), "precious");
    EXPECT_FALSE(fs::is_symlink(docs.path() / "gamefile.json"));
    EXPECT_EQ(files.loadJson("gamefile.json").value, (nlohmann::json{{"coin", 1}}));
    // The last good copy already holds the new value after this first save, and does not come from
    // the linked text.
    EXPECT_EQ(files.loadLastGood("gamefile.json").value, (nlohmann::json{{"coin", 1}}));
}

TEST_F(FilesTest, AFifoInPlaceOfASaveFileIsUnreadableAtOnce) {
    // The status must come from the file's type before a normal open, because opening a FIFO for
    // reading waits for a writer.
    ASSERT_EQ(::mkfifo((docs.path() / "gamefile.json").c_str(), 0600), 0);
    const JsonLoad load = files.loadJson("gamefile.json");  // would block for ever if opened for reading
    EXPECT_EQ(load.status, LoadStatus::Unreadable);
    EXPECT_EQ(load.error, "not a regular file");
}

// One row of the table below: the file's content and the status its load must give. `what` is
// printed when a check fails.
struct LoadCase {
    const char* what;
    std::string content;  // empty: no file at all
    LoadStatus status;
};

// Combines the folders of FilesTest with the table's parameter, so each row runs as a test in
// folders of its own.
class LoadJsonTest : public FilesTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadJsonTest, TellsMissingUnreadableAndGoodFilesApart) {
    const LoadCase& c = GetParam();
    if (!c.content.empty()) writeFile(docs.path() / "versionfile.json", c.content);
    const JsonLoad load = files.loadJson("versionfile.json");
    EXPECT_EQ(load.status, c.status) << c.what;
    // An error text comes with Unreadable and with nothing else: a missing file is a normal state
    // and explains nothing.
    EXPECT_EQ(load.error.empty(), c.status != LoadStatus::Unreadable) << c.what;
}

// The row over 1 MiB is valid JSON, kMaxJsonBytes spaces and three more characters, so the size
// alone must make it unreadable. The torn and non-JSON rows fail in parsing instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadJsonTest,
    ::testing::Values(LoadCase{"missing", "", LoadStatus::Missing},
                      LoadCase{"torn JSON", "{\"coin\": 12", LoadStatus::Unreadable},
                      LoadCase{"not JSON", "coin=12", LoadStatus::Unreadable},
                      LoadCase{"over 1 MiB", "[" + std::string(Files::kMaxJsonBytes, ' ') + "1]", LoadStatus::Unreadable},
                      LoadCase{"object", "{\"coin\": 12}", LoadStatus::Ok},
                      LoadCase{"array", "[1, 2, 3]", LoadStatus::Ok}));

TEST_F(FilesTest, ADirectoryInPlaceOfASaveFileIsUnreadable) {
    fs::create_directories(docs.path() / "gamefile.json");
    // Something does exist under the name, so this must not be taken for Missing.
    EXPECT_EQ(files.loadJson("gamefile.json").status, LoadStatus::Unreadable);
}

TEST_F(FilesTest, KeepAsideNumbersTheFilesItMovesAndNeverOverwritesOne) {
    for (const std::string junk : {"first junk", "second junk", "third junk"}) {
        writeFile(docs.path() / "gamefile.json", junk);
        // Moving the file away frees its name, so the next round writes a new one: the suffix goes
        // bad1, bad2, bad3 while the earlier files keep their content.
        EXPECT_TRUE(files.keepAside("gamefile.json"));
    }
    EXPECT_EQ(files.loadJson("gamefile.json").status, LoadStatus::Missing);
    EXPECT_EQ(contents(docs.path() / "gamefile.json.bad1"), "first junk");
    EXPECT_EQ(contents(docs.path() / "gamefile.json.bad2"), "second junk");
    EXPECT_EQ(contents(docs.path() / "gamefile.json.bad3"), "third junk");
    // With no file to move there is nothing to keep, and the call returns false.
    EXPECT_FALSE(files.keepAside("nothing.json"));
}

TEST_F(FilesTest, ReadLinesGivesTheBundleFileLineByLine) {
    // Mixed endings on purpose: a CRLF line, an LF line and a last line with no end at all.
    writeFile(bundle.path() / "Res/script-1.csv", "key,EN,KO\r\nyes,YES,\xEC\x98\x88\nlast");
    const auto lines = files.readLines("Res/script-1.csv");
    ASSERT_TRUE(lines);
    // Lines are split at \n alone, so the \r stays on the first one and callers have to deal with
    // it. The unfinished last line is still returned.
    EXPECT_EQ(*lines, (std::vector<std::string>{"key,EN,KO\r", "yes,YES,\xEC\x98\x88", "last"}));
    // A missing bundle file gives an empty result, not an empty list of lines.
    EXPECT_FALSE(files.readLines("Res/none.csv"));
    EXPECT_EQ(files.bundlePath("Res/a.png"), (bundle.path() / "Res/a.png").string());
}
