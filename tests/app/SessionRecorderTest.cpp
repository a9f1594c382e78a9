/*
 * Checks that a recorded session can be written, read back and replayed exactly. SessionRecorder
 * writes a header of comment lines and then the events as script lines; Recording reads the
 * header's arguments and save files and refuses what it does not allow, and harness::parseScript
 * turns the lines into commands. The tests mostly write a file in a scratch folder and compare its
 * text or the replayed values. Recorders live in an inner scope, so they are gone before the
 * finished file is read.
 */
#include "recordings/SessionRecorder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "recordings/Recording.h"
#include "harness/Script.h"
#include "headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

class SessionRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running side by side apart, and removing
        // the folder first clears what a stopped run left behind.
        dir_ = fs::path(::testing::TempDir()) / ("recorder-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "docs");
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Binary mode keeps every byte as given, since the tests compare whole files.
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path dir_;
};

TEST_F(SessionRecorderTest, HeaderCarriesTheArgumentsAndTheStartingSavesOnly) {
    // The save holds quotes, a line break and a #, characters that could break a header line if
    // they were not escaped.
    write(dir_ / "docs" / "optionfile.json", "{\"sound\": true,\n \"note\": \"a \\\"quoted\\\" # hash\"}\n");
    // Nothing but the four save files: not the settings (with the secret), notes, logs, the sender's
    // queue, the analytics identity, the tracking answer, copies, pictures, nor a save file that is a link.
    for (const char* other : {"settings.conf", "notes.txt", "analytics.jsonl", "analytics-queue.sqlite",
                              "analytics-user.json", "tracking.json", "optionfile.json.bak", "screenshot-1.png"}) {
        // Each unwanted file holds the word secret, so the search at the end of the test catches a
        // leak from any of them.
        write(dir_ / "docs" / other, "analytics.secret = 0123456789abcdef\n");
    }
    // The link has the name of a save file but leads to notes.txt, so following it would put the
    // secret in the header.
    fs::create_symlink(dir_ / "docs" / "notes.txt", dir_ / "docs" / "gamefile.json");
    {
        SessionRecorder recorder(dir_ / "rec.txt");
        ASSERT_TRUE(recorder.isOpen());
        // The space in ko KR checks that an argument comes back as one string, not split into
        // words.
        recorder.writeHeader({"seed 7"}, {"--seed", "7", "--lang", "ko KR"}, dir_ / "docs");
        recorder.frame(1000);
    }
    std::string error;
    const auto recording = Recording::read(dir_ / "rec.txt", error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->args, (std::vector<std::string>{"--seed", "7", "--lang", "ko KR"}));
    ASSERT_EQ(recording->files.size(), 1u);
    EXPECT_EQ(recording->files[0].first, "optionfile.json");

    fs::create_directories(dir_ / "fresh");
    // restoreFiles returns an error message, so an empty result is success.
    ASSERT_EQ(recording->restoreFiles(dir_ / "fresh"), std::nullopt);
    EXPECT_EQ(read(dir_ / "fresh" / "optionfile.json"), read(dir_ / "docs" / "optionfile.json"));
    // The header is comments to the script: only the frame is a command.
    const auto parsed = harness::parseScript(recording->script);
    ASSERT_TRUE(std::holds_alternative<std::vector<harness::ScriptCommand>>(parsed));
    EXPECT_EQ(std::get<std::vector<harness::ScriptCommand>>(parsed).size(), 1u);
    EXPECT_EQ(read(dir_ / "rec.txt").find("secret"), std::string::npos);
}

// A recording is someone else's bug report: its header may set the game's options and hand over the
// four save files, nothing more. Whatever else it asks for is refused with its line.
TEST_F(SessionRecorderTest, AHeaderAskingForMoreThanGameOptionsAndSaveFilesIsRefusedWithItsLine) {
    struct Case {
        std::string header, error;
    };
    // Option names are matched whole: --seed=5 is refused although --seed with a separate value is
    // allowed. The name holding control byte 7 has to appear in the message in escaped form.
    const std::vector<Case> cases{
        {"# args [\"--data\",\"/tmp/x\"]\n", "line 1: \"--data\" is not an option a recording may set"},
        {"# args [\"--seed\",\"1\",\"--dump-at-exit\",\"/tmp/p\"]\n", "line 1: \"--dump-at-exit\" is not an option"},
        {"# args [\"--settings\",\"s.conf\"]\n", "\"--settings\" is not an option"},
        {"# args [\"--bundle\",\"b\"]\n", "\"--bundle\" is not an option"},
        {"# args [\"--seed=5\"]\n", "\"--seed=5\" is not an option"},
        {"# args [\"--seed\"]\n", "line 1: --seed has no value"},
        {"# args [\"--seed\",\"1\"]\n# args []\n", "line 2: a second options line"},
        {"# args [\"--seed\", 1]\n", "line 1: the options are not a JSON list of strings"},
        {"# args []\n#\n# file \"authorized_keys\" \"key\"\n", "line 3: \"authorized_keys\" is not a save file"},
        {"# args []\n# file \"../gamefile.json\" \"{}\"\n", "line 2: \"../gamefile.json\" is not a save file"},
        {"# args []\n# file \"gamefile.json\" \"{}\"\n# file \"gamefile.json\" \"{}\"\n", "line 3: a second copy"},
        {"# args []\n# file \"gamefile.json\"\n", "line 2: expected two JSON strings"},
        {"# args []\n# file \"x\\u0007\" \"{}\"\n", "\"x\\x07\" is not a save file"},
        {"frame 16\n# args []\n", "not a session recording"},
    };
    for (const Case& c : cases) {
        // A valid command follows each header, so the refusal has to come from the header itself.
        write(dir_ / "rec.txt", c.header + "frame 16\n");
        std::string error;
        EXPECT_FALSE(Recording::read(dir_ / "rec.txt", error)) << c.header;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.header << " gave: " << error;
    }
    std::string error;
    // /dev/zero never ends, so the kind of file has to be checked before its contents are read.
    EXPECT_FALSE(Recording::read("/dev/zero", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST_F(SessionRecorderTest, EventsAndMarksInOrderACancelWhereTheTouchLastWas) {
    {
        SessionRecorder recorder(dir_ / "rec.txt");
        recorder.touch(eng::TouchPhase::Began, 10.5, 20.25);
        recorder.touch(eng::TouchPhase::Moved, 11, -3);
        // The cancel call carries no position, so the recorder repeats the last one it was given,
        // 11 -3.
        recorder.touchCancelled();
        recorder.key(game::Key::Pause, true);
        recorder.system(eng::SystemEvent::Suspend);
        // Marks count up from 1, and the call returns the number it wrote.
        EXPECT_EQ(recorder.mark(), 1);
        EXPECT_EQ(recorder.mark(), 2);
        // Flushed by the mark: on disk before the recorder goes away.
        EXPECT_NE(read(dir_ / "rec.txt").find("# mark 2\n"), std::string::npos);
    }
    EXPECT_EQ(read(dir_ / "rec.txt"),
              "touch began 10.5 20.25\ntouch moved 11 -3\ntouch cancelled 11 -3\nkey pause down\n"
              "system suspend\n# mark 1\n# mark 2\n");
}

// A controller is written as what changed, in lines a replay reads back into the very same states.
TEST_F(SessionRecorderTest, ControllerChangesReplayIntoTheSameStates) {
    using Button = eng::GamepadState::Button;
    // A third has no exact decimal form, so it shows whether enough digits are written to get the
    // same double back.
    const double third = 1.0 / 3;
    const std::vector<std::pair<int, std::optional<eng::GamepadState>>> reports{
        {4, eng::GamepadState{Button::A, 0, 0}},
        {4, eng::GamepadState{Button::A | Button::Left, third, -0.75}},
        {4, eng::GamepadState{Button::Left, third, -0.75}},
        {9, eng::GamepadState{Button::Start, 0, 0}},
        {4, std::nullopt},
        {4, std::nullopt},  // gone already: nothing more
    };
    {
        SessionRecorder recorder(dir_ / "rec.txt");
        // The recorder compares each report with the last one of the same controller. The second
        // report adds left and moves the stick, giving two lines, while A stays held and is not
        // repeated. The last report changes nothing and gives none.
        for (const auto& [pad, state] : reports) recorder.pad(pad, state);
    }
    const std::string text = read(dir_ / "rec.txt");
    EXPECT_EQ(text,
              "pad 4 a down\npad 4 left down\npad 4 stick 0.3333333333333333 -0.75\npad 4 a up\npad 9 start down\n"
              "pad 4 gone\n");
    auto parsed = harness::parseScript(text);
    ASSERT_TRUE(std::holds_alternative<std::vector<harness::ScriptCommand>>(parsed));
    std::map<int, eng::GamepadState> replayed;
    std::vector<std::optional<eng::GamepadState>> after;
    for (const auto& c : std::get<std::vector<harness::ScriptCommand>>(parsed)) {
        if (c.padChange == harness::ScriptCommand::PadChange::Gone) {
            // With the controller forgotten, a later change to it would start from a state with
            // nothing held.
            replayed.erase(c.pad);
            after.emplace_back();
        } else {
            // padAfter applies one change to the state before it. The map supplies a fresh state
            // for a controller seen for the first time.
            replayed[c.pad] = harness::padAfter(c, replayed[c.pad]);
            after.emplace_back(replayed[c.pad]);
        }
    }
    // One line per change: the states after lines 1, 3, 4, 5 and 6 are the five reports.
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[0], reports[0].second);
    EXPECT_EQ(after[2], reports[1].second) << "the third of a stick's travel comes back exact";
    EXPECT_EQ(after[3], reports[2].second);
    EXPECT_EQ(after[4], reports[3].second);
    EXPECT_EQ(after[5], std::nullopt);
}

// A disk that fills up during the session: the recorder says so and writes nothing after the failure.
TEST_F(SessionRecorderTest, AWriteThatFailsCutsTheRecordingShortAloud) {
    {
        // On Linux /dev/full can be opened, but each write to it fails with no space left.
        SessionRecorder full("/dev/full");
        full.writeHeader({"seed 7"}, {"--seed", "7"}, dir_ / "docs");
        ASSERT_TRUE(full.failure());
        EXPECT_EQ(*full.failure(), "cannot write the recording /dev/full: No space left on device");
    }
    // A file size limit stands in for the disk filling up once the header is written.
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going past the size limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the recorder can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    {
        SessionRecorder recorder(dir_ / "rec.txt");
        recorder.writeHeader({"seed 7"}, {"--seed", "7"}, dir_ / "docs");
        EXPECT_FALSE(recorder.failure());
        // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
        // limit, which the restore below needs.
        rlimit small = before;
        small.rlim_cur = fs::file_size(dir_ / "rec.txt") + 100;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // A frame line takes at least 8 bytes, so 100 of them need 800 or more and cannot fit in
        // the 100 left.
        for (int i = 0; i < 100; ++i) recorder.frame(1000);
        EXPECT_FALSE(recorder.flush());
        ASSERT_TRUE(recorder.failure());
        EXPECT_NE(recorder.failure()->find("cannot write the recording"), std::string::npos) << *recorder.failure();
        ::setrlimit(RLIMIT_FSIZE, &before);
        // The limit is back to its old value here, so a write could succeed again. An unchanged
        // size shows that the recorder itself stopped.
        const auto cut = fs::file_size(dir_ / "rec.txt");
        recorder.frame(1000);
        EXPECT_FALSE(recorder.flush());
        EXPECT_EQ(fs::file_size(dir_ / "rec.txt"), cut) << "nothing is added after a failed write";
    }
    // The handler belongs to the whole process, so the old one is put back for the tests that
    // follow.
    std::signal(SIGXFSZ, oldHandler);
}

// A frame's length is written in ms; the replay's clock must get back the very tick count.
TEST_F(SessionRecorderTest, FrameLengthsReadBackAsTheExactTicks) {
    std::vector<std::int64_t> ticks;
    // Takes each count from 0 to 4999, with three large ones added below. A length written with
    // too few digits would come back a tick off.
    for (std::int64_t t = 0; t < 5000; ++t) ticks.push_back(t);
    for (std::int64_t t : {999'999LL, 123'456'789LL, 5'000'000'001LL}) ticks.push_back(t);  // up to a day
    {
        SessionRecorder recorder(dir_ / "rec.txt");
        for (auto t : ticks) recorder.frame(t);
    }
    const auto parsed = harness::parseScript(read(dir_ / "rec.txt"));
    const auto& commands = std::get<std::vector<harness::ScriptCommand>>(parsed);
    ASSERT_EQ(commands.size(), ticks.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // A new clock for each command, so its ticks are that one length and errors cannot cancel
        // out between frames.
        eng::headless::HeadlessBackend clock;
        clock.advance(commands[i].ms);
        ASSERT_EQ(clock.ticks(), ticks[i]) << commands[i].ms;
    }
}

TEST_F(SessionRecorderTest, DamagedOrForeignFilesAreNoRecording) {
    std::string error;
    // A valid script, but without the # args line that marks a recording.
    write(dir_ / "plain.txt", "frame 16\n");
    EXPECT_FALSE(Recording::read(dir_ / "plain.txt", error));
    EXPECT_NE(error.find("not a session recording"), std::string::npos);
    // The JSON list is never closed.
    write(dir_ / "bad.txt", "# args [\"--seed\"\n");
    EXPECT_FALSE(Recording::read(dir_ / "bad.txt", error));
    // The name would lead out of the folder the saves are restored to.
    write(dir_ / "escape.txt", "# args []\n# file \"../x.json\" \"{}\"\n");
    EXPECT_FALSE(Recording::read(dir_ / "escape.txt", error));
    EXPECT_FALSE(Recording::read(dir_ / "missing.txt", error));
}

}  // namespace
