/*
 * Runs the built snake binary as a child process, test by test, and judges it from outside: by
 * exit status, by the JSON dumps on standard output, by the messages on standard error and by the
 * files it leaves. A script drives each headless run; runHeadless stores it as script.txt, which
 * is why that name turns up in expected messages. Cases that need another front end, a chosen
 * standard input or a shell environment call runSnake or runShell instead. No state passes from
 * one test to the next. In these cases status 2 means a script line, a controller or a settings
 * file stopped the run, and 1 means a write or the saves folder failed elsewhere.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <utility>
#include <cmath>

#include "HarnessRun.h"
#include "Picture.h"

namespace {

using e2e::runHeadless;
using nlohmann::json;

// The single dump of a run that must succeed.
json onlyDump(const e2e::RunResult& run) {
    // Non-fatal checks are used here because GoogleTest's ASSERT macros need a function returning
    // void. After a failure the code still reaches the return, where an empty list gives a null
    // value instead of a call to front() on nothing.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const auto dumps = run.dumps();
    EXPECT_EQ(dumps.size(), 1u) << run.out;
    return dumps.empty() ? json() : dumps.front();
}

void expectNear(const json& actual, const std::vector<double>& expected, const std::string& what) {
    // A failed ASSERT here leaves only this helper, not the test that called it. The size check
    // must come before the loop, which indexes both lists by the expected length.
    ASSERT_TRUE(actual.is_array()) << what;
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // The expected numbers are written to two decimals, so half a unit of the last one is the
        // rounding they can carry: 495.238 against 495.24 passes.
        EXPECT_NEAR(actual[i].get<double>(), expected[i], 0.005) << what << "[" << i << "]";
    }
}

TEST(Harness, LogoThenTheTenServicesThenHome) {
    e2e::TempFolder data;
    // The waits add up, so the dumps are taken at 1000, 3300 and 3900 ms: during the logo, just
    // after it, and once the fade has finished.
    const auto run = runHeadless({"--seed", "1", "--data", data.path().string()},
                                 "wait 1000\ndump -\nwait 2300\ndump -\nwait 600\ndump -\n");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto dumps = run.dumps();
    // Fatal, because the lines below index the three dumps directly.
    ASSERT_EQ(dumps.size(), 3u);

    EXPECT_EQ(dumps[0]["scene"], "Logo");
    EXPECT_EQ(dumps[0]["registry"], json::array());
    EXPECT_EQ(dumps[0]["layout"], nullptr);

    // 3300 ms: the services exist and the fade to home has begun.
    const json keys = {"metaManager", "spriteManager", "propertyManager", "userManager", "soundManager",
                       "gameAnalytics", "adsManager", "coin", "best", "cover"};
    // Both sides are JSON arrays, so the order of the services is checked as well as their names.
    EXPECT_EQ(dumps[1]["registry"], keys);
    EXPECT_EQ(dumps[1]["scene"], "Home");

    EXPECT_EQ(dumps[2]["clock"], 3900.0);
    EXPECT_EQ(dumps[2]["scene"], "Home");
    EXPECT_EQ(dumps[2]["registry"], keys);
    EXPECT_EQ(dumps[2]["home"]["status"], "consent");  // a fresh install asks first
    // The extra parentheses keep the macro from splitting the braced value at its commas.
    EXPECT_EQ(dumps[2]["coin"], (json{{"count", 0}, {"target", 0}}));
    EXPECT_EQ(dumps[2]["best"], (json{{"count", 0}}));
}

TEST(Harness, LayoutOfThreeDevices) {
    struct Case {
        std::vector<std::string> device;
        const char* mode;
        // In these rows sh is ah less the insets: 1200 - 50 - 50 = 1100 for the third device, and
        // equal to ah where none are given.
        double aw, ah, sh, tileSize, unitSize;
        // The eight numbers are centre x and y, width, height, then left, top, right and bottom.
        // For the phone, 320 - 640 / 2 = 0 and 320 - 896 / 2 = -128. The size is 10 by 14 tiles
        // (64 * 10 = 640, 64 * 14 = 896), so a change of tileSize must be carried through to six
        // of them.
        std::vector<double> map;
    };
    const Case cases[] = {
        {{"--device", "phone"}, "phone", 640, 1280, 1280, 64, 50, {320, 320, 640, 896, 0, -128, 640, 768}},
        {{"--device", "tablet"}, "pad", 640, 853.33, 853.33, 49.52, 38.69,
         {320, 320, 495.24, 693.33, 72.38, -26.67, 567.62, 666.67}},
        // One pixel per canvas unit: visible 640 x 1200, 50 units of bars above and below.
        {{"--device", "640x1200", "--safe-insets", "50,50,0,0"}, "pad", 640, 1200, 1100, 74.29, 58.04,
         {320, 320, 742.86, 1040, -51.43, -200, 691.43, 840}},
    };
    for (const auto& c : cases) {
        auto args = c.device;
        args.insert(args.end(), {"--seed", "1"});
        // The layout is still null while the logo shows, so the dump waits until 3300 ms, when the
        // home scene exists.
        const json layout = onlyDump(runHeadless(args, "wait 3300\ndump -\n"))["layout"];
        // Stops the whole test at the first device without a layout; device[1] is the value after
        // --device and names the row in the message.
        ASSERT_TRUE(layout.is_object()) << c.device[1];
        EXPECT_EQ(layout["mode"], c.mode) << c.device[1];
        EXPECT_NEAR(layout["aw"].get<double>(), c.aw, 0.005);
        EXPECT_NEAR(layout["ah"].get<double>(), c.ah, 0.005);
        EXPECT_NEAR(layout["sh"].get<double>(), c.sh, 0.005);
        EXPECT_NEAR(layout["tileSize"].get<double>(), c.tileSize, 0.005);
        EXPECT_NEAR(layout["unitSize"].get<double>(), c.unitSize, 0.005);
        expectNear(layout["pos"]["map"], c.map, c.device[1] + " pos.map");
    }
}

TEST(Harness, FirstStartWritesTheFourSaveFiles) {
    e2e::TempFolder data;
    const json files =
        onlyDump(runHeadless({"--seed", "1", "--data", data.path().string(), "--lang", "ko-KR"}, "wait 3300\ndump -\n"))
            ["files"];
    EXPECT_EQ(files["optionfile.json"]["button"], 3);
    EXPECT_EQ(files["optionfile.json"]["sound"], true);
    EXPECT_EQ(files["optionfile.json"]["lang"], 2);  // Korean device
    // The key has to be absent, not false: the question has not been answered yet at 3300 ms.
    EXPECT_FALSE(files["optionfile.json"].contains("consent"));
    EXPECT_EQ(files["versionfile.json"], json::array({"1.0.0"}));
    EXPECT_EQ(files["gamefile.json"]["adsCount"], 7);
    EXPECT_EQ(files["gamefile.json"]["coin"], 0);
    EXPECT_EQ(files["gamefile.json"]["best"], 0);
    // Fatal, so that entry 19 below is known to exist.
    ASSERT_EQ(files["mapfile.json"].size(), 20u);
    EXPECT_EQ(files["mapfile.json"][0], json::array({1, 0}));
    EXPECT_EQ(files["mapfile.json"][19], json::array({0, 0}));
    // The values above come from the dump's own account of the files; this loop checks that they
    // are really on the disk.
    for (const char* name : {"optionfile.json", "versionfile.json", "gamefile.json", "mapfile.json"}) {
        EXPECT_TRUE(std::filesystem::exists(data / name)) << name;
    }
}

TEST(Harness, SameSeedDataAndScriptGiveTheSameDump) {
    // Answers the consent board, taps play and lets the game run for three seconds, so that the
    // comparison covers play and not just the menus.
    const std::string script = e2e::toHomeWithConsent() + "tap 320 900\nwait 3000\ndump -\n";
    std::string first;
    e2e::TempFolder scratch;
    for (int i = 0; i < 2; ++i) {
        // Each run starts from its own fresh install, at the same place (the dump shows the folder).
        const auto dataDir = scratch / "data";
        std::filesystem::remove_all(dataDir);
        const auto run = runHeadless({"--seed", "42", "--data", dataDir.string()}, script);
        std::filesystem::remove_all(dataDir);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        // Two empty outputs would compare equal and prove nothing.
        ASSERT_FALSE(run.out.empty());
        if (i == 0) {
            first = run.out;
        } else {
            EXPECT_EQ(run.out, first);
        }
    }
}

TEST(Harness, MalformedScriptIsRefusedBeforeAnythingRuns) {
    e2e::TempFolder data;
    // The mistake is on the last line, after a valid dump. Empty output and an empty data folder
    // therefore show that the whole script is read before its first line is carried out.
    const auto run = runHeadless({"--data", data.path().string()}, "wait 4000\ndump -\ntouch began 1\n");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("script.txt line 3: "), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));  // no save file: the game never started
}

TEST(Harness, AdCloseWithNoAdvertisementStopsTheRun) {
    // Unlike a malformed line, this one is well formed and fails only when it is reached. The dump
    // after it must not appear, which shows that the run stops there.
    const auto run = runHeadless({"--seed", "1"}, "wait 100\nad close\ndump -\n");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("script.txt line 2: no advertisement is showing"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
}

TEST(Harness, ScreenshotWritesAPicture) {
    e2e::TempFolder scratch;
    const auto picture = scratch / "home.png";
    const auto run = runHeadless({"--seed", "1", "--device", "square"}, "wait 3300\nscreenshot " + picture.string() + "\n");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto shot = e2e::Picture::load(picture);
    // Fatal, since the result is dereferenced from here on.
    ASSERT_TRUE(shot) << "no picture at " << picture;
    EXPECT_EQ(shot->width(), 1000);
    EXPECT_EQ(shot->height(), 1000);
    // The home screen's green backdrop below the title, and the coin counter's dark box.
    const std::array<int, 3> green{4, 128, 66}, box{18, 18, 24};
    for (const auto& [fx, fy] : {std::pair{0.1, 0.9}, std::pair{0.9, 0.6}, std::pair{0.5, 0.75}}) {
        EXPECT_TRUE(e2e::near(shot->at(fx, fy), green)) << fx << ", " << fy;
    }
    EXPECT_TRUE(e2e::near(shot->at(0.83, 0.068), box));
}

// A controller that never ends its line (or sends /dev/zero) is stopped at the limit of a line, by
// both clocks, before the line can fill the memory.
TEST(Harness, AnOverlongLineOfLiveInputIsRefusedWithItsNumber) {
    e2e::TempFolder scratch;
    const auto longLine = scratch / "long-line.txt";
    // The long line is 102400 characters against a limit of 65536. The short line before it makes
    // the expected number 2, so a count stuck at 1 would be noticed.
    e2e::writeFile(longLine, "wait 10\n" + std::string(100 * 1024, 'x') + "\nquit\n");
    struct Case {
        std::vector<std::string> args;
        std::filesystem::path input;
        std::string message;
    };
    // Each input goes through both the headless script reader and the window's drive reader.
    // /dev/zero never yields a line end, so its first line is the one refused.
    const std::vector<Case> cases{
        {{"--headless", "--script", "-"}, "/dev/zero", "standard input line 1: longer than 64 KiB"},
        {{"--headless", "--script", "-"}, longLine, "standard input line 2: longer than 64 KiB"},
        {{"--offscreen", "--device", "540x1080", "--drive", "-"}, "/dev/zero", "line 1: longer than 64 KiB"},
        {{"--offscreen", "--device", "540x1080", "--drive", "-"}, longLine, "line 2: longer than 64 KiB"},
    };
    for (const Case& c : cases) {
        e2e::TempFolder data;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data", data.path().string()});
        // Naming an input makes runSnake watch memory as well. A reader that kept collecting the
        // line would be killed at 512 MiB and give 128 + 9 = 137, not the 2 expected below.
        const auto run = e2e::runSnake(args, c.input);
        EXPECT_EQ(run.exitStatus, 2) << c.args[0] << " " << c.input;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// A driven window takes as many controllers at once as a machine has ports (16): the next one stops
// the run with its line; one unplugged first makes room.
TEST(Harness, ADrivenWindowTakesNoMoreControllersAtOnceThanAMachineHasPorts) {
    e2e::TempFolder scratch;
    std::string sixteen;
    for (int pad = 0; pad < 16; ++pad) sixteen += "pad " + std::to_string(pad) + " a down\n";
    const std::vector<std::pair<std::string, int>> scripts{
        {sixteen + "pad 0 gone\npad 16 a down\nframes 2\nquit\n", 0},
        {sixteen + "pad 16 a down\nframes 2\nquit\n", 2},
    };
    for (const auto& [script, status] : scripts) {
        e2e::TempFolder data;
        // Each pass overwrites the same script file, which is fine because runSnake has waited for
        // the previous run to end.
        e2e::writeFile(scratch / "pads.txt", script);
        const auto run = e2e::runSnake({"--offscreen", "--device", "540x1080", "--drive", (scratch / "pads.txt").string(),
                                        "--data", data.path().string()});
        EXPECT_EQ(run.exitStatus, status) << run.err;
        if (status != 0) {
            EXPECT_NE(run.err.find("line 17: a controller more than the 16 a window takes at once"), std::string::npos)
                << run.err;
        }
    }
}

// A full disk: every write the user asked for fails aloud, in the message and the exit status.
TEST(Harness, AWriteThatFailsIsReportedAndEndsTheRunWithAnError) {
    struct Case {
        std::vector<std::string> args;
        std::string script;
        int status;
        std::string message;
    };
    // On Linux, /dev/full can be opened but refuses writes with "No space left on device". The
    // first two failures belong to a script line and give 2 with its number; the third comes at
    // exit, when no line is to blame, and gives 1.
    const std::vector<Case> cases{
        {{}, "wait 100\nscreenshot /dev/full\n", 2, "script.txt line 2: cannot write screenshot /dev/full"},
        {{}, "wait 100\ndump /dev/full\n", 2, "line 2: cannot write the dump /dev/full: No space left on device"},
        {{"--dump-at-exit", "/dev/full"}, "wait 100\n", 1, "cannot write the state dump /dev/full: No space left"},
    };
    for (const Case& c : cases) {
        const auto run = runHeadless(c.args, c.script);
        EXPECT_EQ(run.exitStatus, c.status) << c.script;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The window's own data folders, never the player's saves on this machine.
    e2e::TempFolder windowData, recordingData;
    const auto window = e2e::runSnake(
        {"--screenshot", "/dev/full", "--device", "540x1080", "--data", windowData.path().string()});
    EXPECT_EQ(window.exitStatus, 1);
    EXPECT_NE(window.err.find("cannot write the screenshot /dev/full"), std::string::npos) << window.err;
    const auto recording = e2e::runSnake({"--offscreen", "--frames", "3", "--record", "/dev/full", "--device", "540x1080",
                                          "--data", recordingData.path().string()});
    EXPECT_EQ(recording.exitStatus, 1);
    EXPECT_NE(recording.err.find("cannot write the recording /dev/full: No space left on device"), std::string::npos)
        << recording.err;
}

// Under a file-size limit (ulimit -f) every write past it fails aloud, with its reason, and the run ends
// with an error instead of being killed without a word; so does a documents folder that cannot be had.
TEST(Harness, WritesThatTheSystemRefusesAreToldWithTheirReason) {
    e2e::TempFolder scratch;
    e2e::writeFile(scratch / "script.txt", "wait 4000\n");
    // Single quotes keep a path with spaces as one word for the shell.
    const std::string snake = std::string("'") + SNAKE_BINARY + "'";
    const std::string data = " --data '" + (scratch / "data").string() + "'";
    // SDL's dummy drivers let the window run on a machine without a display or a sound device.
    const std::string window = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + snake +
                               " --offscreen --device 540x1080 --frames 3";
    struct Case {
        std::string command;
        std::string said;
    };
    // The limits and variables are set inside the shell that runShell starts, so they never reach
    // the test process. In each command snake comes last, which makes its exit status the shell's.
    // Death by the file-size signal would show as a status above 128 instead of 1.
    const std::vector<Case> cases{
        {"ulimit -f 0; " + snake + " --headless --script '" + (scratch / "script.txt").string() + "'" + data,
         "save data: optionfile.json could not be written: cannot write optionfile.json: File too large"},
        {"ulimit -f 0; " + snake + " --headless --bot 1" + data, "could not be written: cannot write"},
        {"ulimit -f 0; " + window + data + " --record '" + (scratch / "session.txt").string() + "'",
         "session.txt: File too large"},
        {"HOME=/proc/1/x; export HOME; unset XDG_DATA_HOME; " + window,
         "no documents folder for the saves: Couldn't create directory '/proc/1/x': 'No such file or directory'"},
        // An empty HOME is no home: the saves never go to the root's /.local/share.
        {"HOME=; export HOME; XDG_DATA_HOME=; export XDG_DATA_HOME; " + window,
         "no documents folder for the saves: neither XDG_DATA_HOME nor HOME environment is set"},
    };
    for (const Case& c : cases) {
        const auto run = e2e::runShell(c.command);
        const int status = run.exitStatus;
        // runShell joins standard error to standard output, so the messages are looked for in out.
        const std::string& said = run.out;
        EXPECT_EQ(status, 1) << c.command << "\n" << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

// A settings file someone named and that cannot be used stops the start: its values (the analytics
// keys, the ad ids) would otherwise be missing without a word.
TEST(Harness, ANamedSettingsFileThatCannotBeUsedStopsTheStart) {
    e2e::TempFolder scratch;
    // 65 KiB, just 1 KiB over the limit that the message names.
    e2e::writeFile(scratch / "large.conf", std::string(65 * 1024, '#'));
    struct Case {
        std::string file;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"/dev/zero", "not a regular file"},
        {(scratch / "missing.conf").string(), "No such file or directory"},
        {(scratch / "large.conf").string(), "larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        // Every unusable file is tried with a headless start and with an offscreen one, as both
        // must refuse it in the same words.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"--headless", "--script", "/dev/null"},
                                                     std::vector<std::string>{"--offscreen", "--frames", "1"}}) {
            // A new folder for each run, so that finding it empty afterwards speaks for this run
            // alone.
            e2e::TempFolder data;
            std::vector<std::string> all = args;
            all.insert(all.end(), {"--settings", c.file, "--data", data.path().string()});
            const auto run = e2e::runSnake(all);
            EXPECT_EQ(run.exitStatus, 2) << c.file;
            EXPECT_NE(run.err.find("snake: cannot use the settings file " + c.file + ": " + c.reason),
                      std::string::npos)
                << run.err;
            EXPECT_TRUE(std::filesystem::is_empty(data.path())) << "nothing started";
        }
    }
    // The counterpart: a usable file lets the run finish with 0, so the refusals above are not
    // caused by the option itself.
    e2e::writeFile(scratch / "good.conf", "analytics.intervalMs = 8000\n");
    EXPECT_EQ(runHeadless({"--settings", (scratch / "good.conf").string()}, "wait 10\n").exitStatus, 0);
}

}  // namespace
