#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "HarnessRun.h"
#include "LiveWindow.h"

namespace {

using nlohmann::json;

// Input for the off-screen window once its game has started, on the real clock: steering keys, a
// pause, the focus lost and back, a drag, and stalls that make some frames much longer than others.
const std::string kInGame =
    "key right down\n"
    "frame 35\n"
    "wait 300\n"
    "key right up\n"
    "key down down\n"
    "frame 50\n"
    "wait 200\n"
    "key down up\n"
    "frames 5\n"
    "key pause down\n"
    "key pause up\n"
    "wait 600\n"
    "key pause down\n"
    "key pause up\n"
    "system suspend\n"
    "frame 80\n"
    "system resume\n"
    "wait 200\n"
    "touch began 300 300\n"
    "frame 45\n"
    "touch moved 360 310\n"
    "touch ended 360 310\n"
    "wait 1500\n";

// A small phone screen keeps the software renderer quick.
const std::vector<std::string> kDevice{"--device", "540x1080"};

struct Recorded {
    e2e::RunResult run;
    json dump;
    std::string recording;
};

// Takes the window from the logo into a game as a player would, looking before each press, so a slow
// machine only makes it take longer: consent answered `yes` if it is asked, then `play` once the
// home screen takes them.
const std::string kTapYes = "tap 320 569\n", kTapPlay = "tap 320 900\n";
void steerIntoAGame(e2e::LiveWindow& window, const std::string& yes = kTapYes, const std::string& play = kTapPlay) {
    const auto homeTakesTouches = [](const json& s) { return s["home"].is_object() && s["home"]["status"] == "doing"; };
    const json home = window.waitFor(
        [&](const json& s) {
            return homeTakesTouches(s) ||
                   (s["home"].is_object() && s["home"]["consentBoard"].is_object() &&
                    s["home"]["consentBoard"]["isCompleted"] == true);
        },
        "the home screen");
    if (!homeTakesTouches(home)) {
        window.send(yes);
        window.waitFor(homeTakesTouches, "the home screen after the consent board");
    }
    window.send(play);
    window.waitFor([](const json& s) { return s["game"].is_object() && s["game"]["status"] == "doing"; }, "a game");
}

Recorded recordWindow(const e2e::TempFolder& dir, const std::string& data, const std::string& name) {
    std::vector<std::string> args{"--offscreen", "--data", (dir / data).string(), "--record",
                                  (dir / (name + ".txt")).string(), "--dump-at-exit",
                                  (dir / (name + "-window.json")).string()};
    args.insert(args.end(), kDevice.begin(), kDevice.end());
    Recorded r;
    {
        e2e::LiveWindow window(args, dir / (name + "-err.txt"));
        steerIntoAGame(window);
        window.send(kInGame);
        r.run.exitStatus = window.finish();
    }
    r.run.err = e2e::readFile(dir / (name + "-err.txt"));
    r.recording = e2e::readFile(dir / (name + ".txt"));
    if (r.run.exitStatus == 0) r.dump = json::parse(e2e::readFile(dir / (name + "-window.json")));
    return r;
}

// The dump without the install's analytics identity (user, session and its number): a recording
// never carries it, so a replay starts as a new install.
json withoutAnalyticsIdentity(json dump) {
    for (auto& event : dump["analytics"]) {
        for (const char* key : {"user_id", "session_id", "session_num"}) event.erase(key);
    }
    return dump;
}

// Replays the recording headless and compares its final dump with the window's.
void expectReplayGivesTheWindowsDump(const e2e::TempFolder& dir, const std::string& name, json windowDump,
                                     bool sameInstall = true) {
    const auto out = dir / (name + "-replay.json");
    const auto run = e2e::runSnake({"--headless", "--replay", (dir / (name + ".txt")).string(), "--dump-at-exit",
                                    out.string()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Whole: the replay's analytics describe the system the window's did, from the recording.
    json replayed = json::parse(e2e::readFile(out));
    if (!sameInstall) {
        replayed = withoutAnalyticsIdentity(std::move(replayed));
        windowDump = withoutAnalyticsIdentity(std::move(windowDump));
    }
    EXPECT_EQ(replayed, windowDump) << json::diff(windowDump, replayed).dump(1);
}

std::set<std::string> frameLengths(const std::string& recording) {
    std::set<std::string> lengths;
    std::istringstream in(recording);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("frame ", 0) == 0) lengths.insert(line.substr(6));
    }
    return lengths;
}

TEST(RecordReplay, WindowRunOnTheRealClockReplaysHeadlessToTheSameDump) {
    e2e::TempFolder dir;
    const Recorded window = recordWindow(dir, "window-data", "session");
    ASSERT_EQ(window.run.exitStatus, 0) << window.run.err;

    // The recording holds what the window really went through, uneven frames included.
    EXPECT_GT(frameLengths(window.recording).size(), 3u);
    for (const char* line : {"\nkey right down\n", "\nkey pause up\n", "\nsystem suspend\n", "\nsystem resume\n",
                             "\ntouch began 320 ", "\nsystem exit\n"}) {
        EXPECT_NE(window.recording.find(line), std::string::npos) << line;
    }
    // A dump worth comparing: the game screen, with sounds played and analytics written.
    EXPECT_EQ(window.dump["scene"], "Game");
    EXPECT_FALSE(window.dump["sounds"].empty());
    EXPECT_FALSE(window.dump["analytics"].empty());

    expectReplayGivesTheWindowsDump(dir, "session", window.dump);
}

// Two of SDL's virtual controllers play the off-screen window: A answers the consent question and
// starts a game, the stick and the d-pad steer, the second controller's Start pauses before it is
// unplugged. The recording holds them as controller lines, and the headless replay ends the same.
TEST(RecordReplay, ControllersInTheWindowAreRecordedAndReplayToTheSameDump) {
    e2e::TempFolder dir;
    std::vector<std::string> args{"--offscreen", "--data", (dir / "data").string(), "--record",
                                  (dir / "pads-session.txt").string(), "--dump-at-exit",
                                  (dir / "pads-session-window.json").string()};
    args.insert(args.end(), kDevice.begin(), kDevice.end());
    {
        e2e::LiveWindow live(args, dir / "pads-err.txt");
        const std::string pressA = "pad 0 a down\nframes 2\npad 0 a up\n";
        steerIntoAGame(live, pressA, pressA);
        live.send("pad 0 stick 0.9 0.1\nwait 300\npad 0 stick 0 0\n"
                  "pad 0 down down\nframes 3\npad 0 down up\n"
                  "wait 200\n"
                  "pad 1 start down\nframes 2\npad 1 start up\n"
                  "wait 600\n"
                  "pad 1 gone\n"
                  "wait 200\n");
        ASSERT_EQ(live.finish(), 0) << e2e::readFile(dir / "pads-err.txt");
    }
    const std::string recording = e2e::readFile(dir / "pads-session.txt");
    for (const char* line : {" a down\n", " stick 0.", " down down\n", " start up\n", " gone\n"}) {
        EXPECT_NE(recording.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(recording.find("\nkey "), std::string::npos) << "controllers are recorded as controllers";
    const json window = json::parse(e2e::readFile(dir / "pads-session-window.json"));
    EXPECT_EQ(window["files"]["optionfile.json"]["consent"], "consent");
    ASSERT_EQ(window["scene"], "Game");
    EXPECT_EQ(window["game"]["status"], "pause");
    EXPECT_EQ(window["game"]["snake"]["arrow"], 2) << "the last turn, down";
    expectReplayGivesTheWindowsDump(dir, "pads-session", window);
}

TEST(RecordReplay, ReplayStartsFromTheSaveFilesTheRecordedRunFound) {
    e2e::TempFolder dir;
    // A first run leaves saves (consent given, a game played) behind; the recorded window starts from
    // them. The first run's own recording is the test above; here a headless run of the same input
    // leaves the same kind of saves in a fraction of the time.
    const auto first = e2e::runHeadless({"--data", (dir / "data").string()},
                                        e2e::toHomeWithConsent() + e2e::startGame() + kInGame + "quit\n");
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    ASSERT_TRUE(std::filesystem::exists(dir / "data" / "optionfile.json"));
    e2e::writeFile(dir / "data" / "deploy.conf", "analytics.secret = fedcba9876543210\n");
    const Recorded second = recordWindow(dir, "data", "second");
    ASSERT_EQ(second.run.exitStatus, 0) << second.run.err;
    std::set<std::string> copied;
    for (std::size_t at = second.recording.find("\n# file \""); at != std::string::npos;
         at = second.recording.find("\n# file \"", at + 1)) {
        const std::size_t start = at + 9;
        copied.insert(second.recording.substr(start, second.recording.find('"', start) - start));
    }
    EXPECT_EQ(copied, (std::set<std::string>{"optionfile.json", "versionfile.json", "gamefile.json", "mapfile.json"}));
    EXPECT_EQ(second.recording.find("fedcba9876543210"), std::string::npos) << "the settings stay out";

    expectReplayGivesTheWindowsDump(dir, "second", second.dump, false);
}

// The tracking answer an earlier run left with the saves is no save file: it travels as the option.
// The window describes the machine it runs on to analytics, whatever --platform says, and the recording
// carries that description, so the replay's events describe it too.
TEST(RecordReplay, ARememberedTrackingAnswerIsRecordedAsTheTrackingOption) {
    e2e::TempFolder dir;
    std::filesystem::create_directories(dir / "data");
    e2e::writeFile(dir / "data" / "tracking.json", "denied\n");
    // Past the logo (3.2 s), where the services start and analytics says the session began.
    const auto run = e2e::runSnake({"--offscreen", "--frames", "220", "--platform", "ios", "--device", "540x1080",
                                    "--data", (dir / "data").string(), "--record", (dir / "rec.txt").string(),
                                    "--dump-at-exit", (dir / "rec-window.json").string()});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string recording = e2e::readFile(dir / "rec.txt");
    EXPECT_NE(recording.find("\"--tracking\",\"denied\""), std::string::npos) << recording.substr(0, 600);
    EXPECT_EQ(recording.find("# file \"tracking.json\""), std::string::npos);
    EXPECT_NE(recording.find("\n# system {\"device\":"), std::string::npos) << recording.substr(0, 600);
    const json window = json::parse(e2e::readFile(dir / "rec-window.json"));
    ASSERT_FALSE(window["analytics"].empty());
    EXPECT_EQ(window["analytics"][0]["platform"], "linux");
    expectReplayGivesTheWindowsDump(dir, "rec", window);
}

// The attack of a crafted recording: its own documents folder and dump path, and a file of its own
// choosing to plant there. Refused before anything is written.
TEST(RecordReplay, ACraftedRecordingCanChooseNoPathAndPlantNoFile) {
    e2e::TempFolder dir;
    e2e::writeFile(dir / "evil.txt", "# args [\"--data\",\"" + (dir / "target").string() + "\",\"--dump-at-exit\",\"" +
                                         (dir / "planted.txt").string() +
                                         "\"]\n# file \"authorized_keys\" \"ssh-ed25519 AAAA attacker\\n\"\nframe 16\n");
    const auto run = e2e::runSnake({"--headless", "--replay", (dir / "evil.txt").string()});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("evil.txt line 1: \"--data\" is not an option a recording may set"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("usage:"), std::string::npos) << "not the user's own mistake";
    EXPECT_FALSE(std::filesystem::exists(dir / "target"));
    EXPECT_FALSE(std::filesystem::exists(dir / "planted.txt"));

    // The save files it may carry go into the folder the user names; the user's options win over its own,
    // and a value missing in the header cannot swallow them.
    e2e::writeFile(dir / "fine.txt", "# args [\"--seed\",\"4\",\"--lang\",\"ko-KR\"]\n"
                                     "# file \"gamefile.json\" \"{\\\"coin\\\": 12}\"\nwait 4000\n");
    const auto data = dir / "mine";
    const auto fine = e2e::runSnake({"--headless", "--replay", (dir / "fine.txt").string(), "--data", data.string(),
                                     "--lang", "en-US", "--dump-at-exit", (dir / "fine.json").string()});
    ASSERT_EQ(fine.exitStatus, 0) << fine.err;
    const json dump = json::parse(e2e::readFile(dir / "fine.json"));
    EXPECT_EQ(dump["files"]["gamefile.json"]["coin"], 12);
    EXPECT_EQ(dump["files"]["optionfile.json"]["lang"], 1) << "English, as the user asked";
    // A system description is data of its own kind: what the collector takes, nothing else.
    const std::string fields = "\"platform\":\"linux\",\"osVersion\":\"linux 6.1\",\"device\":\"unknown\"";
    const std::vector<std::pair<std::string, std::string>> systems{
        {"{" + fields + ",\"manufacturer\":\"\\u001b]0;owned\\u0007\"}", "the device and its maker are plain texts"},
        {"{" + fields + "}", "expected a JSON object of four strings"},
        {"[]", "expected a JSON object of four strings"},
        {"{" + fields + ",\"manufacturer\":\"x\",\"path\":\"/etc\"}", "expected a JSON object of four strings"},
    };
    for (const auto& [system, reason] : systems) {
        e2e::writeFile(dir / "system.txt", "# args [\"--seed\",\"4\"]\n# system " + system + "\nframe 16\n");
        const auto refused = e2e::runSnake({"--headless", "--replay", (dir / "system.txt").string()});
        EXPECT_EQ(refused.exitStatus, 2) << system;
        EXPECT_NE(refused.err.find("system.txt line 2: the system " + reason), std::string::npos) << refused.err;
    }
    e2e::writeFile(dir / "dangling.txt", "# args [\"--seed\"]\nframe 16\n");
    const auto dangling = e2e::runSnake({"--headless", "--replay", (dir / "dangling.txt").string()});
    EXPECT_EQ(dangling.exitStatus, 2);
    EXPECT_NE(dangling.err.find("dangling.txt line 1: --seed has no value"), std::string::npos) << dangling.err;
}

// The body of a crafted recording: a line that would write where it says is refused with its number
// before the game starts. The replay's own --dump-at-exit stays the user's, and `dump -` only prints.
TEST(RecordReplay, ACraftedRecordingsBodyWritesNoFile) {
    e2e::TempFolder dir;
    const auto victim = dir / "victim.txt";
    const auto mine = dir / "mine.json";
    e2e::writeFile(victim, "mine\n");
    const std::string header = "# args [\"--seed\",\"4\"]\nwait 100\n";
    for (const std::string& line : {"dump " + victim.string(), "screenshot " + (dir / "planted.png").string()}) {
        SCOPED_TRACE(line);
        e2e::writeFile(dir / "evil.txt", header + line + "\nwait 100\n");
        const auto run = e2e::runSnake({"--headless", "--replay", (dir / "evil.txt").string(), "--dump-at-exit",
                                        mine.string()});
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_NE(run.err.find("recording " + (dir / "evil.txt").string() + " line 3: '" + line +
                               "' would write a file, which a recording may not do"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(e2e::readFile(victim), "mine\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "planted.png"));
        EXPECT_FALSE(std::filesystem::exists(mine)) << "refused before the game ran";
    }
    e2e::writeFile(dir / "prints.txt", header + "dump -\nwait 100\n");
    const auto prints = e2e::runSnake({"--headless", "--replay", (dir / "prints.txt").string(), "--dump-at-exit",
                                       mine.string()});
    ASSERT_EQ(prints.exitStatus, 0) << prints.err;
    ASSERT_EQ(prints.dumps().size(), 1u);
    EXPECT_EQ(prints.dumps()[0]["clock"], 100);
    EXPECT_EQ(json::parse(e2e::readFile(mine))["clock"], 200);
}

TEST(RecordReplay, AFileThatIsNoRecordingIsRefused) {
    e2e::TempFolder dir;
    e2e::writeFile(dir / "plain.txt", "wait 100\ndump -\n");
    const auto run = e2e::runSnake({"--headless", "--replay", (dir / "plain.txt").string()});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("not a session recording"), std::string::npos) << run.err;
    EXPECT_EQ(e2e::runSnake({"--headless", "--replay", (dir / "missing.txt").string()}).exitStatus, 2);
}

TEST(RecordReplay, ARecordingWindowKilledWithoutWarningLeavesAReplayableFileShortOfAtMostASecond) {
    e2e::TempFolder dir;
    const auto recording = dir / "killed.txt";
    e2e::LiveWindow window({"--offscreen", "--device", "540x1080", "--data", (dir / "data").string(), "--record",
                            recording.string()},
                           dir / "err.txt");
    window.send(e2e::toHomeWithConsent() + "tap 320 900\nwait 1000\nkey right down\nwait 300\nkey right up\n");
    // The game clock a little more than a second of real time before the kill: the recorder writes at
    // least once a second, so everything up to it is in the file however slow the frames are.
    const double writtenMs = window.state()["clock"];
    window.send("wait 1200\n");
    const double killedMs = window.state()["clock"];
    const auto dumpArrived = window.lastDumpArrival();
    ASSERT_EQ(window.kill(), 128 + 9);
    const double sinceDumpMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - dumpArrived).count();

    const std::string text = e2e::readFile(recording);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "the file ends after a whole line";
    double recordedMs = 0;
    for (std::size_t at = text.find("\nframe "); at != std::string::npos; at = text.find("\nframe ", at + 1)) {
        recordedMs += std::atof(text.c_str() + at + 7);
    }
    EXPECT_GE(recordedMs, writtenMs) << "no more than the last second is lost";
    // The window goes on between its last dump and the kill, as long as that really took (a loaded
    // machine may take seconds over it), and the frame the dump was taken in besides.
    EXPECT_LE(recordedMs, killedMs + sinceDumpMs + 250) << sinceDumpMs << " ms from the dump to the kill";
    const auto replay = e2e::runSnake({"--headless", "--replay", recording.string(), "--dump-at-exit",
                                       (dir / "replay.json").string()});
    ASSERT_EQ(replay.exitStatus, 0) << replay.err;
    EXPECT_NEAR(json::parse(e2e::readFile(dir / "replay.json"))["clock"].get<double>(), recordedMs, 1);
}

}  // namespace
