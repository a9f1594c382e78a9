// The snake binary itself sending to the loopback collector: killed in the middle of a batch, started
// again, and run beside a run that sends nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "LoopbackCollector.h"

using nlohmann::json;
using std::chrono::milliseconds;

extern char** environ;

namespace {

// A temporary directory of its own for each instance, deleted with all its contents when the
// instance goes.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "snake-sender-XXXXXX").string();
        // mkdtemp writes the real name over the six X's, so it needs a writable string, and the
        // pattern holds the path afterwards.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    ~Folder() {
        // The overload with an error code reports a failed removal there, where the other would
        // throw out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// `snake ARGS` in the background, its output to files beside it.
class Snake {
public:
    Snake(const std::vector<std::string>& args, const std::filesystem::path& outputs) : outputs_(outputs) {
        std::vector<std::string> all{SNAKE_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers lead into the strings of the list above, so the list must not change
        // between here and the spawn.
        for (auto& arg : all) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (outputs_.string() + ".out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (outputs_.string() + ".err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // After a failed spawn the pid has no defined value; -1 keeps the destructor from
        // signalling anything.
        if (posix_spawn(&pid_, SNAKE_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Snake() {
        // wait() sets the pid to -1, so this only reaches a run nobody waited for, such as one
        // left behind by a failed assertion.
        if (pid_ > 0) kill();
    }
    // Its exit status once it ends; past a minute it is killed (-1).
    int wait() {
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // With WNOHANG the call returns 0 while the child still runs, which lets the loop watch
        // the deadline between looks.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= end) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Once reaped, the number may be given to another process, so it is forgotten here and not
        // signalled again.
        pid_ = -1;
        // A run ended by a signal has no exit status and gives -1 as well.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        // Waiting here means the process is gone on return, so a test can read its files or start
        // another run on the same folder.
        wait();
    }
    std::string output() const { return readAll(outputs_.string() + ".out") + readAll(outputs_.string() + ".err"); }

private:
    std::filesystem::path outputs_;
    pid_t pid_ = -1;
};

// Each test gets a fresh folder and a fresh collector. A Snake made in a test body is destroyed
// before both, so no run outlives the folder it writes to.
class SnakeSenderTest : public ::testing::Test {
protected:
    // Every call rewrites the same file, so two runs that need different settings must follow one
    // another. An empty endpoint leaves its line out.
    std::filesystem::path settings(const std::string& endpoint, int retryMs = 1000) {
        const auto file = folder / "settings.txt";
        std::ofstream(file) << "analytics.gameKey = " << LoopbackCollector::kGameKey << "\n"
                            << "analytics.secret = " << LoopbackCollector::kSecret << "\n"
                            << (endpoint.empty() ? "" : "analytics.endpoint = " + endpoint + "\n")
                            << "analytics.intervalMs = 100\nanalytics.retryMs = " << retryMs << "\n"
                            << "analytics.retryMaxMs = " << retryMs << "\n";
        return file;
    }
    std::vector<std::string> bot(const std::string& minutes, const std::filesystem::path& data) {
        return {"--headless", "--bot", minutes, "--seed", "5", "--data", data.string(),
                "--settings", settings(collector.endpoint()).string()};
    }

    Folder folder;
    LoopbackCollector collector;
};

TEST_F(SnakeSenderTest, AKillDuringABatchLosesNothingAndSendsNothingTwice) {
    const auto data = folder / "data";
    // Set before the run starts, so that its first batch already meets a collector that does not
    // answer.
    collector.control({{"mode", "hang"}});
    {
        Snake first(bot("3", data), folder / "first");
        // Killed while the collector holds a batch it has not answered.
        ASSERT_TRUE(collector.waitFor([](const json& s) {
            for (const auto& r : s["requests"])
                if (r["mode"] == "hang") return true;
            return false;
        }));
        first.kill();
    }
    // Read after the kill, when the first run can send nothing more.
    const auto taken = collector.stats()["accepted"].size();
    collector.control({{"mode", "ok"}});
    // The same data folder as the first run, so this one starts from what the killed run left
    // there.
    Snake second(bot("1", data), folder / "second");
    ASSERT_EQ(second.wait(), 0) << second.output();

    const json stats = collector.stats();
    EXPECT_EQ(stats["faults"], json::array());
    const json log = loggedEvents(data);
    // The log must hold more than had arrived by the kill, or the second run would have had
    // nothing to deliver.
    EXPECT_GT(log.size(), taken);
    const auto arrived = withoutTimes(stats["accepted"]), wanted = withoutTimes(log);
    std::vector<std::string> lost, twice;
    // set_difference needs sorted input, which withoutTimes gives, and it counts duplicates: an
    // event logged once that arrived twice leaves one copy in the second difference. Both
    // differences being empty means the two lists match exactly.
    std::set_difference(wanted.begin(), wanted.end(), arrived.begin(), arrived.end(), std::back_inserter(lost));
    std::set_difference(arrived.begin(), arrived.end(), wanted.begin(), wanted.end(), std::back_inserter(twice));
    EXPECT_EQ(lost, std::vector<std::string>{}) << "every logged event arrived";
    EXPECT_EQ(twice, std::vector<std::string>{}) << "none arrived twice";
}

// Settings that ask for no wait at all between tries against a collector that fails at once: the
// wait is raised to a second, said once, and so is the failure, however often it comes.
TEST_F(SnakeSenderTest, ACollectorThatFailsAtOnceIsAskedAtMostTwiceASecondAndToldOnce) {
    collector.control({{"mode", "503"}});
    const auto start = std::chrono::steady_clock::now();
    // Two hours of bot play: a few seconds of the real time the sender runs on.
    Snake run({"--headless", "--bot", "120", "--seed", "5", "--data", (folder / "data").string(), "--settings",
               settings(collector.endpoint(), 1).string()},
              folder / "run");
    ASSERT_EQ(run.wait(), 0) << run.output();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string said = run.output();
    // settings() writes the 1 ms given above to both keys, so both warnings are due.
    for (const char* key : {"analytics.retryMs", "analytics.retryMaxMs"}) {
        EXPECT_NE(said.find(std::string(key) + " is less than 1000 ms (a second), the least wait between tries"),
                  std::string::npos)
            << said;
    }
    std::size_t told = 0;
    for (std::size_t at = said.find("next try in"); at != std::string::npos; at = said.find("next try in", at + 1)) ++told;
    EXPECT_EQ(told, 1u) << said;
    // Each wait is at least half a second (its random half aside), and the end makes one more try.
    const json stats = collector.stats();
    // Init calls count as tries along with event requests, whichever of them the failure stops.
    const auto tries = stats["init"].get<std::size_t>() + stats["requests"].size();
    EXPECT_GE(tries, 2u) << seconds << " s";
    // Waits of at least half a second allow two tries a second, and the 2 covers the first try and
    // the one at the end: a run of 3 s may make 8.
    EXPECT_LE(static_cast<double>(tries), 2 * seconds + 2) << seconds << " s";
}

TEST_F(SnakeSenderTest, SendingChangesNoDumpAndNoKeyIsWrittenOrPrinted) {
    const std::string script = "wait 4000\ntap 320 500\nwait 1000\ndump -\n";
    std::ofstream(folder / "script.txt") << script;
    // Data folder, dump and output files are named after the run, so the two runs differ only in
    // those paths and the endpoint. Each is waited for before the next rewrites the settings. The
    // check inside is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    auto headless = [&](const std::string& name, const std::string& endpoint) {
        std::vector<std::string> args{"--headless", "--script", (folder / "script.txt").string(), "--seed", "9",
                                      "--data", (folder / name).string(), "--settings", settings(endpoint).string(),
                                      "--dump-at-exit", (folder / (name + ".json")).string()};
        Snake run(args, folder / name);
        EXPECT_EQ(run.wait(), 0) << run.output();
        return run.output();
    };
    const std::string quiet = headless("quiet", "");
    const std::string sending = headless("sending", collector.endpoint());
    // The two runs log the same events (same seed): what arrived is the sending run's, once.
    const json accepted = collector.stats()["accepted"];
    EXPECT_EQ(withoutTimes(accepted), withoutTimes(loggedEvents(folder / "sending")))
        << "without an endpoint a headless run sends nothing";
    // Taken from the list as the collector gave it, since the sorted texts above no longer show
    // which event came last.
    EXPECT_EQ(accepted.back()["category"], "session_end") << "the run's end is sent too";
    EXPECT_EQ(readAll(folder / "quiet.json"), readAll(folder / "sending.json"));
    EXPECT_EQ(quiet, sending);

    // The settings file has to contain both keys, but it lies beside the data folder searched
    // here, not in it.
    for (const std::string& key : {std::string(LoopbackCollector::kGameKey), std::string(LoopbackCollector::kSecret)}) {
        EXPECT_EQ(sending.find(key), std::string::npos);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "sending")) {
            if (!entry.is_regular_file()) continue;
            EXPECT_EQ(readAll(entry.path()).find(key), std::string::npos) << entry.path();
        }
    }
}

}  // namespace
