#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Data/GameAnalytics.h"
#include "Classes/Data/Services.h"
#include "Classes/Data/UserManager.h"
#include "Scenes/Logo.h"
#include "TestApp.h"

namespace game::test {
namespace {

using nlohmann::json;

const std::vector<std::string> kSaveFiles = {UserManager::optionFile, UserManager::versionFile,
                                             UserManager::gameFile, UserManager::mapFile};

// Storage that refuses every save (a read-only documents folder, a full disk) until told otherwise.
// Running as root, as CI does, a folder without write permission is still writable, so the refusal
// goes through the save hook; the test further down breaks the disk for real.
class BrokenStorageTest : public ::testing::Test {
protected:
    BrokenStorageTest() {
        app.rt->files().allowWrite = [this](const std::string& name) {
            attempts.push_back(name);
            return writable;
        };
    }
    // The save-file reports that reached analytics.
    std::vector<GameAnalytics::ErrorReport> saveReports() const {
        std::vector<GameAnalytics::ErrorReport> reports;
        for (const auto& report : services::gameAnalytics().errors()) {
            if (report.message.find(".json") != std::string::npos) reports.push_back(report);
        }
        return reports;
    }
    json document(const std::string& name) const { return json::parse(app.readDocument(name)); }

    TestApp app;
    bool writable = false;
    std::vector<std::string> attempts;
};

TEST_F(BrokenStorageTest, ReadOnlyAtStartRunsFromMemoryAndReportsEachFileOnceAnalyticsExists) {
    app.createServices();

    // The four failures came before analytics existed; they are handed over as soon as it does.
    const auto reports = saveReports();
    ASSERT_EQ(reports.size(), 4u);
    std::set<std::string> named;
    for (const auto& report : reports) {
        EXPECT_EQ(report.severity, "Debug");
        for (const std::string& file : kSaveFiles)
            if (report.message.find(file) != std::string::npos) named.insert(file);
    }
    EXPECT_EQ(named.size(), 4u);
    for (const std::string& file : kSaveFiles) EXPECT_FALSE(app.hasDocument(file)) << file;

    // The game goes on with its values in memory, and the failures repeat without new reports.
    UserManager& user = services::userManager();
    user.setGame("coin", 150);
    user.startGame();
    user.setOptions("sound", false);
    EXPECT_EQ(user.getGame("coin"), 150);
    EXPECT_EQ(user.getGame("coin0"), 150);
    EXPECT_EQ(user.getOption("sound"), false);
    EXPECT_EQ(saveReports().size(), 4u);
}

TEST_F(BrokenStorageTest, AFailedWriteIsMadeAgainWithTheNextChange) {
    writable = true;
    app.createServices();
    UserManager& user = services::userManager();

    writable = false;  // the disk fills up
    attempts.clear();
    user.setGame("coin", 40);
    user.setGame("best", 9);
    EXPECT_EQ(attempts, (std::vector<std::string>{UserManager::gameFile, UserManager::gameFile}));
    EXPECT_EQ(document(UserManager::gameFile)["coin"], 0) << "the old file stays as it was";
    const auto reports = saveReports();
    ASSERT_EQ(reports.size(), 1u) << "one report for the file, not one per write";
    EXPECT_EQ(reports[0].severity, "Debug");
    EXPECT_EQ(reports[0].message, "gamefile.json could not be written: the write was refused");

    writable = true;  // space again: the next change writes everything that was kept in memory
    user.startGame();
    const json games = document(UserManager::gameFile);
    EXPECT_EQ(games["coin"], 40);
    EXPECT_EQ(games["best"], 9);
    EXPECT_EQ(games["coin0"], 40);
    EXPECT_EQ(games, user.games);
}

TEST_F(BrokenStorageTest, AWholeGameOnAFullDiskKeepsItsCoinsInMemory) {
    app.createServices();
    UserManager& user = services::userManager();
    user.setGame("coin", 300);
    for (int game = 0; game < 5; ++game) {
        user.startGame();
        user.setGame("coin", user.gameNumber("coin") - 100);
        user.continueGame(100);
        user.setGame("coin", user.gameNumber("coin") + 25);
        user.saveGame(25, 100);
    }
    EXPECT_EQ(user.getGame("coin"), 300 - 5 * 75);
    EXPECT_EQ(user.getGame("best"), 25);
    EXPECT_EQ(saveReports().size(), 4u);
}

// The documents "folder" sits below a plain file, so no save can ever be written, even by root.
TEST(BrokenDisk, SavesBelowAPlainFileFailWithoutStoppingTheGame) {
    TestApp app;
    const auto blocker = app.documents / "blocker";
    std::ofstream(blocker) << "not a folder";
    eng::headless::HeadlessBackend backend(TestApp::phone());
    app.rt.reset();  // one runtime at a time
    auto runtime = std::make_unique<eng::Runtime>(backend, eng::RuntimeConfig{SNAKE_BUNDLE_DIR, blocker / "docs", {}});
    Logo::initDataManager();

    UserManager& user = services::userManager();
    user.setGame("coin", 12);
    user.changeOption("sound");
    EXPECT_EQ(user.getGame("coin"), 12);
    EXPECT_EQ(user.getOption("sound"), false);
    std::size_t saveReports = 0;
    for (const auto& report : services::gameAnalytics().errors()) {
        if (report.message.find("could not be written") != std::string::npos) {
            EXPECT_EQ(report.severity, "Debug");
            ++saveReports;
        }
    }
    EXPECT_EQ(saveReports, 4u);
    EXPECT_FALSE(std::filesystem::exists(blocker / "docs"));
}

}  // namespace
}  // namespace game::test
