/*
 * Runs the built game against broken bundles, contested data folders, signals, planted secrets and
 * special files, and judges it from outside by exit status, standard output and error, state dumps
 * and the files left on disk. The bundle tests take a linked copy of the real bundle from
 * bundleWithout and start the game on it with an empty data folder. One-shot runs give back their
 * output when they end, while LiveWindow keeps a copy running so that a second copy or a signal
 * can meet it. Temporary folders belong to one test or one loop pass, so no run sees another's
 * files unless the test means it to.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HarnessRun.h"
#include "LiveWindow.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The build tree's bundle (Res/ and Fonts/ beside the binary).
fs::path realBundle() { return fs::path(SNAKE_BINARY).parent_path(); }

// A copy of the bundle, made of links, that lacks one file.
void bundleWithout(const fs::path& dir, const fs::path& missing) {
    // Res is a real folder rather than a link, so a test can put its own file where the missing
    // one was without writing into the sources.
    fs::create_directory(dir / "Res");
    // The canonical path is absolute, which the links need: a relative target would be looked up
    // from the folder the link stands in.
    const fs::path res = fs::canonical(realBundle() / "Res");  // a link to the sources in a build tree
    for (const auto& entry : fs::recursive_directory_iterator(res)) {
        // Gives the path in the form callers use for `missing`: <res>/UIs/coin.png becomes
        // Res/UIs/coin.png.
        const fs::path rel = "Res" / fs::relative(entry.path(), res);
        // Only a file can be left out. Skipping a folder would not keep the iterator from going
        // into it, and its files would have no folder to be linked in. A name that matches nothing
        // leaves the copy complete, without an error.
        if (rel == missing) continue;
        if (entry.is_directory()) {
            // The iterator gives a folder before its contents, so the parent of each link is there
            // in time.
            fs::create_directories(dir / rel);
        } else {
            fs::create_symlink(entry.path(), dir / rel);
        }
    }
    // Fonts is linked as a whole, so `missing` can only name something under Res.
    fs::create_directory_symlink(fs::canonical(realBundle() / "Fonts"), dir / "Fonts");
}

// Splits at line feeds. The last line feed opens no further line, so "a\nb\n" gives two lines and
// an empty text none, but an empty line in between is kept. A size of 1 therefore means exactly
// one line was said.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Without a closing line feed `end` is npos; the count is then far too large and substr
        // cuts it to the rest of the text.
        out.push_back(text.substr(start, end - start));
        // Needed for the loop to end: npos + 1 wraps to 0 and would start over from the first
        // line.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// The severity must match exactly, the message only contain the text, and both in the same entry.
// The dump must have an "errors" member, since reading an absent key of a const json object is
// undefined.
bool hasError(const nlohmann::json& dump, const std::string& severity, const std::string& text) {
    for (const auto& error : dump["errors"])
        if (error["severity"] == severity && error["message"].get<std::string>().find(text) != std::string::npos)
            return true;
    return false;
}

TEST(BundleDefects, AMissingOrUnreadableTextTableStopsTheHeadlessStartWithOneLine) {
    struct Case {
        const char* contents;  // nullptr: no table at all
        const char* said;
    };
    // The last table has two line ends and only separators, so it counts as 2 lines without a
    // field. The first case names the file in its own text; the others hold only the reason.
    const Case cases[] = {
        {nullptr, "lacks its text table Res/script-1.csv"},
        // Five bytes that once crashed the reader: a header of nothing but line ends.
        {"\r;\r\n\n", "cannot be used: line 1: the header names no column"},
        {"", "cannot be used: no header line (the file is empty)"},
        {"\n;;\n", "cannot be used: no header line (2 lines, none with a field)"},
    };
    for (const Case& c : cases) {
        TempFolder bundle, data;
        bundleWithout(bundle.path(), "Res/script-1.csv");
        // Tests the pointer, not the text: nullptr leaves the table out, while "" makes an empty
        // file, which has a message of its own.
        if (c.contents) writeFile(bundle / "Res/script-1.csv", c.contents);
        // The first dump comes before any waiting, so a run that reached its script at all would
        // leave something on standard output.
        const auto run = runHeadless({"--bundle", bundle.path().string(), "--data", data.path().string()},
                                     "dump -\nwait 4000\ndump -\n");
        EXPECT_EQ(run.exitStatus, 1) << c.said;
        EXPECT_EQ(run.out, "") << "stopped before the logo: nothing ran";
        const auto said = lines(run.err);
        // An ASSERT, because said[0] is read below and must exist.
        ASSERT_EQ(said.size(), 1u) << run.err;
        EXPECT_NE(said[0].find("Res/script-1.csv"), std::string::npos) << said[0];
        EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
        EXPECT_TRUE(fs::is_empty(data.path())) << "no save file was made";
    }
}

// The same defect on the path without --headless, which has to end with the same status and a
// single line as well.
TEST(BundleDefects, AMissingTextTableStopsTheWindowStartBeforeItOpens) {
    TempFolder bundle, data, scratch;
    bundleWithout(bundle.path(), "Res/script-1.csv");
    const fs::path err = scratch / "err.txt";
    // The display variables are removed and SDL gets its dummy drivers, so the result does not
    // depend on the machine having a screen or sound. The single quotes keep paths with spaces
    // whole; a path with a single quote in it would end the quoting early.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
                                std::string(SNAKE_BINARY) + "' --bundle '" + bundle.path().string() + "' --data '" +
                                data.path().string() + "' >/dev/null 2>'" + err.string() + "'";
    EXPECT_EQ(e2e::runShell(command).exitStatus, 1);
    const auto said = lines(readFile(err));
    ASSERT_EQ(said.size(), 1u) << readFile(err);
    EXPECT_NE(said[0].find("Res/script-1.csv"), std::string::npos) << said[0];
}

// The sheets are loaded with the services, before analytics exists to take a report: the log has it.
TEST(BundleDefects, AMissingImageSheetIsReportedAndTheGameGoesOn) {
    for (const std::string sheet : {"Res/UIs/coin.png", "Res/Titles/titleEN.png"}) {
        TempFolder bundle, data;
        bundleWithout(bundle.path(), sheet);
        // The tap leads from the home scene into a game, so the run passes through both without
        // the sheet before the dump is taken.
        const auto run =
            runHeadless({"--bundle", bundle.path().string(), "--data", data.path().string(), "--seed", "3"},
                        toHomeWithConsent() + "tap 320 320\nwait 3000\ndump -\n");
        // Status 0, unlike the missing text table: a lost picture is reported but does not end the
        // run.
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const auto dumps = run.dumps();
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(dumps[0]["scene"], "Game") << "the game went on";
        EXPECT_NE(run.err.find("missing image: " + sheet), std::string::npos) << run.err;
    }
}

TEST(BundleDefects, AMissingSoundIsReportedAsTheSoundServiceSays) {
    TempFolder bundle, data;
    bundleWithout(bundle.path(), "Res/Sounds/UIs/home1.mp3");
    const auto run = runHeadless({"--bundle", bundle.path().string(), "--data", data.path().string(), "--seed", "3"},
                                 toHomeWithConsent() + "dump -\n");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["scene"], "Home");
    // The report is expected in two places: as a Debug entry in the dump, and on standard error in
    // other words. Both name the sound by its file name without the extension.
    EXPECT_TRUE(hasError(dumps[0], "Debug", "no Sound:home1")) << dumps[0]["errors"];
    EXPECT_NE(run.err.find("error sound:home1"), std::string::npos);
}

// Every file of a folder with its bytes and its time of change, to see that a run left it alone.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    // Looks at the top level only. The map sorts by name, so two snapshots compare equal whatever
    // order the folder is listed in, and a file added or removed shows as a changed key.
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The time is part of the value, so a file rewritten with the same bytes still differs.
        files[entry.path().filename().string()] =
            readFile(entry.path()) + "@" + std::to_string(entry.last_write_time().time_since_epoch().count());
    }
    return files;
}

TEST(DataFolder, ASecondCopyOnTheSameFolderStopsWithOneLineAndTouchesNothing) {
    // The script and the error log go to `scratch`, since a file of the test's own in `data` would
    // change the snapshot.
    TempFolder data, scratch;
    LiveWindow first({"--seed", "2", "--data", data.path().string()}, scratch / "err.txt", LiveWindow::Clock::Headless);
    first.send("wait 4000\n");
    // The snapshot is only of use once the first copy has started up and made its files; this
    // check and the one for gamefile.json make sure of that.
    ASSERT_EQ(first.state()["scene"], "Home");
    const auto before = snapshot(data.path());
    ASSERT_TRUE(before.count("gamefile.json"));
    const fs::path script = scratch / "script.txt";
    writeFile(script, "wait 100\n");
    // Scripted, bot and offscreen runs each have to ask for the folder. The failure message below
    // reads args[0] and args[1], so a new entry needs at least two arguments.
    const std::vector<std::vector<std::string>> seconds{
        {"--headless", "--script", script.string()},
        {"--headless", "--bot", "1"},
        {"--offscreen", "--frames", "3", "--device", "540x1080"},
    };
    for (std::vector<std::string> args : seconds) {
        args.insert(args.end(), {"--data", data.path().string()});
        const auto second = runSnake(args);
        EXPECT_EQ(second.exitStatus, 1) << args[0] << " " << args[1];
        const auto said = lines(second.err);
        ASSERT_EQ(said.size(), 1u) << second.err;
        EXPECT_EQ(said[0], "snake: the data folder " + data.path().string() +
                               " is in use by another running copy of the game");
        EXPECT_EQ(second.out, "");
    }
    // Compared while the first copy still runs, before finish(), so that nothing it may do on its
    // way out can enter the comparison.
    EXPECT_EQ(snapshot(data.path()), before) << "the second copies left every file as it was";
    EXPECT_EQ(first.finish(), 0);
    // The same script was refused above, so success here shows that the refusal came from the
    // running copy and not from the arguments or a file left behind.
    EXPECT_EQ(runSnake({"--headless", "--script", script.string(), "--data", data.path().string()}).exitStatus, 0)
        << "the folder is free once the first copy has ended";
}

// Something planted under the lock's name is never taken for the lock: the run stops, naming the file
// to remove.
TEST(DataFolder, APlantedLockFileIsNamedInTheMessage) {
    TempFolder scratch;
    // Each entry pairs the end of the expected message with the function that plants the obstacle.
    // The link points at a file that does not exist, so opening it carelessly for creation would
    // make that file.
    const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> plants{
        {"is a symbolic link, not a lock file; remove it",
         [&](const fs::path& lock) { fs::create_symlink(scratch / "elsewhere", lock); }},
        {"is a folder, not a lock file; remove it", [](const fs::path& lock) { fs::create_directory(lock); }},
    };
    for (const auto& [said, plant] : plants) {
        TempFolder data;
        const fs::path lock = data / "snake.lock";
        plant(lock);
        // Both runs meet the same plant. The second can only give the same message if the first
        // left the obstacle where it was.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless", "--bot", "1"},
                                                     std::vector<std::string>{"--offscreen", "--frames", "3", "--device", "540x1080"}}) {
            std::vector<std::string> all = args;
            all.insert(all.end(), {"--data", data.path().string()});
            const auto run = runSnake(all);
            EXPECT_EQ(run.exitStatus, 1) << args[0];
            EXPECT_NE(run.err.find("snake: cannot lock the data folder " + data.path().string() + ": " + lock.string() +
                                   " " + said),
                      std::string::npos)
                << run.err;
        }
        EXPECT_FALSE(fs::exists(scratch / "elsewhere")) << "nothing made through the link";
    }
}

TEST(DataFolder, AHeadlessRunWithoutDataRemovesItsTemporaryFolderUnlessAskedToKeepIt) {
    // Serves as TMPDIR for the runs, so the folders they leave can be counted without others from
    // the system's temporary folder.
    TempFolder temporary;
    const char* before = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer from getenv. From here on
    // `before` only tells whether the variable was set at all.
    const std::string saved = before ? before : "";
    ::setenv("TMPDIR", temporary.path().c_str(), 1);
    const auto plain = runHeadless({}, "wait 4000\n");
    const auto kept = runHeadless({"--keep-data"}, "wait 4000\n");
    // Put back before the first check, as a failing ASSERT leaves the test at once. A variable
    // that was not set is removed again, not set to an empty text.
    before ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");

    EXPECT_EQ(plain.exitStatus, 0) << plain.err;
    EXPECT_EQ(plain.err.find("snake-data-"), std::string::npos) << "the path is told only when it is kept";
    ASSERT_EQ(kept.exitStatus, 0) << kept.err;
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(temporary.path())) left.push_back(entry.path());
    // Two runs and one folder: the plain run's folder is gone.
    ASSERT_EQ(left.size(), 1u) << "only the kept folder stays";
    EXPECT_NE(kept.err.find(left[0].string() + " stays after the run"), std::string::npos) << kept.err;
    EXPECT_TRUE(fs::is_regular_file(left[0] / "gamefile.json"));

    EXPECT_NE(kept.err.find("(--keep-data)"), std::string::npos) << kept.err;

    // Stopped from outside, the run still takes its folder with it, unless asked to keep it. (A signal
    // this test was started to ignore, as a background job's Ctrl-C is, would stay ignored in the run.)
    fs::remove_all(left[0]);
    for (const bool keep : {false, true}) {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            // An ignored signal stays ignored across exec, so the default has to be in place
            // before the game starts; the old handling returns right after the start, as TMPDIR
            // does.
            const auto ignored = std::signal(signal, SIG_DFL);
            SCOPED_TRACE(std::to_string(signal) + (keep ? " --keep-data" : ""));
            ::setenv("TMPDIR", temporary.path().c_str(), 1);
            std::vector<std::string> args;
            if (keep) args.push_back("--keep-data");
            LiveWindow run(args, temporary / "err.txt", LiveWindow::Clock::Headless);
            before ? ::setenv("TMPDIR", saved.c_str(), 1) : ::unsetenv("TMPDIR");
            std::signal(signal, ignored);
            run.send("wait 4000\n");
            ASSERT_EQ(run.state()["scene"], "Home");
            // With the usual numbers this is 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP.
            EXPECT_EQ(run.kill(signal), 128 + signal) << "ended by the signal, as without the handler";
            const std::string err = readFile(temporary / "err.txt");
            std::vector<fs::path> data;
            // err.txt lies in the same folder, so only names that begin with the prefix count;
            // rfind from position 0 can match nowhere else.
            for (const auto& entry : fs::directory_iterator(temporary.path()))
                if (entry.path().filename().string().rfind("snake-data-", 0) == 0) data.push_back(entry.path());
            if (keep) {
                ASSERT_EQ(data.size(), 1u) << err;
                EXPECT_TRUE(fs::is_regular_file(data[0] / "gamefile.json"));
                // Cleared so that the next signal's run again finds exactly one folder.
                fs::remove_all(data[0]);
            } else {
                EXPECT_TRUE(data.empty()) << err;
                EXPECT_NE(err.find("is removed (--keep-data keeps it)"), std::string::npos) << err;
            }
        }
    }

    const auto both = runHeadless({"--keep-data", "--data", temporary.path().string()}, "wait 10\n");
    // Status 2 answers arguments that cannot be used, here and for /dev/zero below; a bundle or
    // data folder that stops the start gives 1.
    EXPECT_EQ(both.exitStatus, 2);
    EXPECT_NE(both.err.find("--keep-data is for a run without --data"), std::string::npos) << both.err;
}

// Deployment secrets come from the settings file and the environment only, and go nowhere the
// player, a log reader or a backup of the phone could see them.
TEST(Secrets, NeitherTheAnalyticsKeyNorTheSecretLeaves) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string secret = "fedcba9876543210fedcba9876543210fedcba98";
    TempFolder data, config;
    writeFile(config / "deploy.conf", "analytics.gameKey = " + key +
                                          "\nads.android.banner = banner-unit\n"
                                          "ads.android.interstitial = full-unit\n");
    // Set in the test's own environment, which the game inherits. The key takes the other way in,
    // through the settings file.
    setenv("SNAKE_ANALYTICS_SECRET", secret.c_str(), 1);
    // Consent, a game, a suspend and a resume give the run occasion to write its saves and its
    // event log before they are searched.
    const auto run = runHeadless({"--settings", (config / "deploy.conf").string(), "--data", data.path().string(),
                                  "--seed", "5", "--platform", "android"},
                                 toHomeWithConsent() + "tap 320 320\nwait 20000\nsystem suspend\nsystem resume\n"
                                                       "dump -\n");
    unsetenv("SNAKE_ANALYTICS_SECRET");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_EQ(run.dumps().size(), 1u);

    for (const std::string& hidden : {key, secret}) {
        EXPECT_EQ(run.out.find(hidden), std::string::npos) << "standard output and the dump";
        EXPECT_EQ(run.err.find(hidden), std::string::npos) << "standard error";
        // Counted because a search through an empty folder would find nothing and pass.
        std::size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(data.path())) {
            if (!entry.is_regular_file()) continue;
            ++files;
            EXPECT_EQ(readFile(entry.path()).find(hidden), std::string::npos) << entry.path();
        }
        EXPECT_GE(files, 5u) << "the four save files and the event log";
    }
    EXPECT_TRUE(fs::exists(data / "analytics.jsonl"));
}

// Files from outside are read only when they are regular files, each with a limit: a device or a FIFO
// where a file belongs blocks nothing and fills no memory.
TEST(FilesFromOutside, DevicesAndFifosAreRefusedWithTheReasonAndNothingBlocks) {
    TempFolder data;
    for (const char* fifo : {"tracking.json", "gamefile.json.tmp", "optionfile.json"}) {
        // Mode 0600 lets the owner read and write, so a refusal is due to the kind of file and not
        // to its permissions. Opening a FIFO to read normally waits for a writer, so a careless
        // open would hang the run.
        ASSERT_EQ(::mkfifo((data / fifo).c_str(), 0600), 0) << fifo;
    }
    const auto run = runHeadless({"--data", data.path().string(), "--platform", "ios"}, "wait 4000\ndump -\n");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("optionfile.json could not be used (not a regular file); kept aside as optionfile.json.bad1"),
              std::string::npos)
        << run.err;
    ASSERT_EQ(run.dumps().size(), 1u);

    // /dev/zero never reaches an end, so reading it whole would not finish.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--script", "/dev/zero"},
                                                 std::vector<std::string>{"--replay", "/dev/zero"}}) {
        std::vector<std::string> all{"--headless"};
        all.insert(all.end(), args.begin(), args.end());
        const auto refused = runSnake(all);
        EXPECT_EQ(refused.exitStatus, 2) << args[0];
        EXPECT_NE(refused.err.find("/dev/zero: not a regular file"), std::string::npos) << refused.err;
    }
}

}  // namespace
}  // namespace e2e
