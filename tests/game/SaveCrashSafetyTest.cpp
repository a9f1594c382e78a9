#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "Classes/Data/MetaManager.h"
#include "Classes/Data/UserManager.h"
#include "TestApp.h"
#include "WriteSteps.h"
#include "engine/Files.h"
#include "engine/Runtime.h"
#include "headless/HeadlessBackend.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The child: starts the save data on the folder (loading and writing back all four files), then saves
// one counter after another until it is killed. Each save of the game file holds the same number in
// `coin`, `coin0` and `best`, each save of the option file the same number twice in `pos`, so a file
// that mixes two saves shows at once.
// Once started it says so through `report`, a pipe to the parent, and again after each round of saves.
[[noreturn]] void saveForever(const fs::path& documents, int report) {
    try {
        eng::headless::HeadlessBackend backend(TestApp::phone());
        eng::Runtime runtime(backend, {SNAKE_BUNDLE_DIR, documents, {}});
        runtime.registry().set("metaManager", std::make_unique<MetaManager>());
        UserManager user;
        const char byte = 1;
        if (write(report, &byte, 1) != 1) _exit(4);
        for (;;) {
            const std::int64_t n = user.gameNumber("coin") + 1;
            user.games["coin"] = n;
            user.games["coin0"] = n;
            user.setGame("best", n);
            user.setOptions("pos", json::array({n, n}));
            if (write(report, &byte, 1) != 1) _exit(4);
        }
    } catch (...) {
        _exit(3);
    }
}

struct Counters {
    std::int64_t game = 0;
    std::int64_t options = 0;
};

TEST(SaveCrashSafety, EverySaveFileIsWholeAfterEachOfManyKills) {
    TestApp app;  // for its empty folder; the children have runtimes of their own
    constexpr int kKills = 250;
    std::mt19937 random(17);
    std::uniform_int_distribution<int> rounds(1, 3);
    std::uniform_real_distribution<double> unit(0, 1);
    // How long a child takes to start and one round of saves lasts (slower under the sanitizers and
    // on a loaded machine), measured as the test goes.
    auto startupUs = std::chrono::microseconds(20000);
    auto roundUs = std::chrono::microseconds(1000);

    const std::map<std::string, json::value_t> files = {{UserManager::optionFile, json::value_t::object},
                                                        {UserManager::versionFile, json::value_t::array},
                                                        {UserManager::gameFile, json::value_t::object},
                                                        {UserManager::mapFile, json::value_t::array}};
    std::map<std::string, bool> seen;
    Counters last;
    int advanced = 0, whileSaving = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipe[2];
        ASSERT_EQ(::pipe(pipe), 0);
        const auto forked = std::chrono::steady_clock::now();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipe[0]);
            saveForever(app.documents, pipe[1]);
        }
        close(pipe[1]);
        const bool saving = unit(random) >= 0.25;
        if (!saving) {
            // While it loads and writes back all four files at its start.
            std::this_thread::sleep_for(std::chrono::microseconds(
                static_cast<long>(unit(random) * static_cast<double>(startupUs.count()))));
        } else {
            // While it saves one counter after another: after a round or three that it reports done,
            // somewhere inside the next one.
            char byte = 0;
            ASSERT_EQ(read(pipe[0], &byte, 1), 1) << "the child did not start";
            const auto started = std::chrono::steady_clock::now();
            startupUs = std::chrono::duration_cast<std::chrono::microseconds>(started - forked);
            const int done = rounds(random);
            for (int round = 0; round < done; ++round) {
                ASSERT_EQ(read(pipe[0], &byte, 1), 1) << "the child stopped saving";
            }
            roundUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started) / done;
            std::this_thread::sleep_for(std::chrono::microseconds(
                static_cast<long>(unit(random) * static_cast<double>(roundUs.count()))));
            ++whileSaving;
        }
        close(pipe[0]);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself at kill " << kill;

        for (const auto& [name, rootType] : files) {
            const fs::path path = app.documents / name;
            if (!fs::exists(path)) {
                ASSERT_FALSE(seen[name]) << name << " vanished at kill " << kill;
                continue;  // killed before its first save
            }
            seen[name] = true;
            const json value = json::parse(app.readDocument(name), nullptr, false);
            ASSERT_FALSE(value.is_discarded()) << name << " does not parse after kill " << kill;
            ASSERT_EQ(value.type(), rootType) << name;
            ASSERT_FALSE(fs::exists(app.documents / (name + ".bad1"))) << "the loader found " << name << " broken";
        }
        if (seen[UserManager::gameFile]) {
            const json games = json::parse(app.readDocument(UserManager::gameFile));
            const auto coin = games["coin"].get<std::int64_t>();
            ASSERT_EQ(games["coin0"], coin) << "a mix of two saves at kill " << kill;
            ASSERT_EQ(games["best"], coin) << "a mix of two saves at kill " << kill;
            ASSERT_GE(coin, last.game) << "an older save came back at kill " << kill;
            if (saving) {
                EXPECT_GT(coin, last.game) << "a round of saves was reported done before kill " << kill;
            }
            advanced += coin > last.game;
            last.game = coin;
        }
        if (seen[UserManager::optionFile]) {
            const json pos = json::parse(app.readDocument(UserManager::optionFile))["pos"];
            // Until the first counter is saved, pos holds its default pair.
            if (pos[0] == pos[1]) {
                ASSERT_GE(pos[0].get<double>(), static_cast<double>(last.options));
                last.options = pos[0].get<std::int64_t>();
            } else {
                ASSERT_EQ(last.options, 0) << "a mix of two option saves at kill " << kill;
            }
        }
    }
    // Every kill after a finished round of saves found a newer counter.
    EXPECT_GE(advanced, whileSaving);
    std::cout << kKills << " kills survived; the counter reached " << last.game << "\n";
}

// What a kill cannot show (the kernel keeps what was written either way): every save of each of the
// four files reaches the disk before it is renamed over the old one, and the folder is synced after,
// so the rename lasts too; the fallback copy beside each is left to the system.
TEST(SaveCrashSafety, EachSaveIsSyncedBeforeItsRenameAndTheFolderAfter) {
    TestApp app;
    app.add<MetaManager>("metaManager");
    WriteSteps steps;
    UserManager user;  // loads and writes back all four files
    user.setGame("best", 12);
    user.setOptions("pos", json::array({1, 2}));
    for (const char* file : {UserManager::optionFile, UserManager::versionFile, UserManager::gameFile, UserManager::mapFile}) {
        const auto writes = steps.writesOf(file);
        EXPECT_FALSE(writes.empty()) << file;
        for (const auto& write : writes) EXPECT_EQ(write, WriteSteps::kSynced) << file;
        const std::string spare = file + std::string(eng::Files::kLastGoodSuffix);
        EXPECT_EQ(steps.writesOf(spare).size(), writes.size()) << spare;
        for (const auto& write : steps.writesOf(spare)) EXPECT_EQ(write, WriteSteps::kLazy) << spare;
    }
}

}  // namespace
}  // namespace game::test
