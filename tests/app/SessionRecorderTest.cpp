#include "SessionRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "Recording.h"
#include "harness/Script.h"
#include "headless/HeadlessBackend.h"

namespace {

namespace fs = std::filesystem;

class SessionRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("recorder-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "docs");
    }
    void TearDown() override { fs::remove_all(dir_); }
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
    write(dir_ / "docs" / "optionfile.json", "{\"sound\": true,\n \"note\": \"a \\\"quoted\\\" # hash\"}\n");
    write(dir_ / "docs" / "analytics.jsonl", "{}\n");
    write(dir_ / "docs" / "analytics-queue.sqlite", "SQLite format 3");
    write(dir_ / "docs" / "analytics-queue.sqlite-wal", "");
    write(dir_ / "docs" / "screenshot-1.png", "png");
    {
        SessionRecorder recorder(dir_ / "rec.txt");
        ASSERT_TRUE(recorder.isOpen());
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
    ASSERT_TRUE(recording->restoreFiles(dir_ / "fresh"));
    EXPECT_EQ(read(dir_ / "fresh" / "optionfile.json"), read(dir_ / "docs" / "optionfile.json"));
    // The header is comments to the script: only the frame is a command.
    const auto parsed = harness::parseScript(recording->script);
    ASSERT_TRUE(std::holds_alternative<std::vector<harness::ScriptCommand>>(parsed));
    EXPECT_EQ(std::get<std::vector<harness::ScriptCommand>>(parsed).size(), 1u);
}

TEST_F(SessionRecorderTest, EventsAndMarksInOrderACancelWhereTheTouchLastWas) {
    {
        SessionRecorder recorder(dir_ / "rec.txt");
        recorder.touch(eng::TouchPhase::Began, 10.5, 20.25);
        recorder.touch(eng::TouchPhase::Moved, 11, -3);
        recorder.touchCancelled();
        recorder.key(game::Key::Pause, true);
        recorder.system(eng::SystemEvent::Suspend);
        EXPECT_EQ(recorder.mark(), 1);
        EXPECT_EQ(recorder.mark(), 2);
        // Flushed by the mark: on disk before the recorder goes away.
        EXPECT_NE(read(dir_ / "rec.txt").find("# mark 2\n"), std::string::npos);
    }
    EXPECT_EQ(read(dir_ / "rec.txt"),
              "touch began 10.5 20.25\ntouch moved 11 -3\ntouch cancelled 11 -3\nkey pause down\n"
              "system suspend\n# mark 1\n# mark 2\n");
}

// A frame's length is written in ms; the replay's clock must get back the very tick count.
TEST_F(SessionRecorderTest, FrameLengthsReadBackAsTheExactTicks) {
    std::vector<std::int64_t> ticks;
    for (std::int64_t t = 0; t < 5000; ++t) ticks.push_back(t);
    for (std::int64_t t : {999'999LL, 123'456'789LL, 60'000'000'001LL}) ticks.push_back(t);
    {
        SessionRecorder recorder(dir_ / "rec.txt");
        for (auto t : ticks) recorder.frame(t);
    }
    const auto parsed = harness::parseScript(read(dir_ / "rec.txt"));
    const auto& commands = std::get<std::vector<harness::ScriptCommand>>(parsed);
    ASSERT_EQ(commands.size(), ticks.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        eng::headless::HeadlessBackend clock;
        clock.advance(commands[i].ms);
        ASSERT_EQ(clock.ticks(), ticks[i]) << commands[i].ms;
    }
}

TEST_F(SessionRecorderTest, DamagedOrForeignFilesAreNoRecording) {
    std::string error;
    write(dir_ / "plain.txt", "frame 16\n");
    EXPECT_FALSE(Recording::read(dir_ / "plain.txt", error));
    EXPECT_NE(error.find("not a session recording"), std::string::npos);
    write(dir_ / "bad.txt", "# args [\"--seed\"\n");
    EXPECT_FALSE(Recording::read(dir_ / "bad.txt", error));
    write(dir_ / "escape.txt", "# args []\n# file \"../x.json\" \"{}\"\n");
    EXPECT_FALSE(Recording::read(dir_ / "escape.txt", error));
    EXPECT_FALSE(Recording::read(dir_ / "missing.txt", error));
}

}  // namespace
