#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <string>

#include "HarnessRun.h"
#include "LiveWindow.h"
#include "Steering.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Places on a phone-shaped canvas: the boards' buttons and the home screen's start area.
const std::string kYes = "320 569";
const std::string kNo = "320 689";

// Minutes of play before the snake goes for the toads, from SNAKE_SESSION_MINUTES (3 when not given).
// The session runs on the real clock (a minute and a half at the least), longer than the suite's tests
// should, so it is a program of its own that runs only when asked for: tools/hand-played-session.sh.
double sessionMinutes() {
    const char* given = std::getenv("SNAKE_SESSION_MINUTES");
    return given ? std::atof(given) : 3.0;
}

// A whole game through the off-screen window on the real clock, played live as a person would,
// looking at the screen before each move: two pauses (the key, then the button and the board's
// "yes"), a death and a continue, a second death and a decline, back on the home screen.
class HandPlayedSession {
public:
    explicit HandPlayedSession(e2e::LiveWindow& window) : window_(window) {}

    void play(double minutes) {
        const auto start = Clock::now();
        window_.send(e2e::toHomeWithConsent() + "tap 320 900\nwait 1500\n");
        ASSERT_EQ(window_.state()["game"]["status"], "doing");
        pauseWithTheKey();
        int lives = 0;
        while (true) {
            ++lives;
            const bool hunt = Clock::now() - start >= std::chrono::duration<double, std::ratio<60>>(minutes);
            steerUntilDeath(hunt);
            const json dead = waitFor([](const json& s) {
                return s["game"]["status"] == "result" && s["game"]["boards"]["result"]["isCompleted"] == true;
            }, "the continue board");
            const bool stillPlaying = Clock::now() - start < std::chrono::duration<double, std::ratio<60>>(minutes);
            if (lives == 1 || (stillPlaying && dead["coin"]["target"].get<long>() >= 100)) {
                ++continues;
                window_.send("tap " + kYes + "\n");
                waitFor([](const json& s) { return s["game"]["status"] == "doing"; }, "the continued game");
                if (lives == 1) pauseWithTheButton();
                continue;
            }
            scoreDeclined = dead["game"]["score"];
            window_.send("tap " + kNo + "\nwait 2500\n");
            final = waitFor([](const json& s) { return s["scene"] == "Home"; }, "the home screen");
            return;
        }
    }

    int continues = 0;
    long scoreDeclined = 0;
    int pauses = 0;
    int rewards = 0;  // advertisements watched to the end, 50 coins each
    json final;

private:
    void steerUntilDeath(bool huntToads) {
        e2e::Steering steering(huntToads ? 0.25 : 1e6);
        for (int step = 0; step < 2000; ++step) {
            const std::string move = steering.nextMove(window_.state()["game"]);
            if (move.empty()) return;
            window_.send(move);
        }
        FAIL() << "the snake never died";
    }

    // Pausing opens the pause board with its rewarded advertisement on top: watched to the end and
    // closed with its "X" (top right of the visible frame), it pays 50 coins; then `resume` closes the board.
    void pauseAndResume(const std::string& pause, const std::string& resume) {
        window_.send(pause + "wait 1200\n");
        const json paused = waitFor([](const json& s) {
            return s["game"]["status"] == "pause" && (!s["ads"]["overlay"].is_null() ||
                                                      s["game"]["boards"]["pause"]["isCompleted"] == true);
        }, "the pause board");
        if (!paused["ads"]["overlay"].is_null()) {
            waitFor([](const json& s) { return s["ads"]["overlay"].is_null() || s["ads"]["overlay"]["remainingMs"].get<double>() <= 0; }, "the ad's end");
            // The visible frame: centre, size, then left, top, right, bottom.
            const json frame = paused["layout"]["pos"]["frame"];
            window_.send("tap " + std::to_string(frame[6].get<double>() - 44) + " " +
                         std::to_string(frame[5].get<double>() + 44) + "\nwait 2600\n");
            ++rewards;
        }
        waitFor([](const json& s) { return s["game"]["boards"]["pause"]["isCompleted"] == true; }, "the open board");
        window_.send(resume + "wait 600\n");
        ASSERT_EQ(window_.state()["game"]["status"], "doing");
        ++pauses;
    }

    void pauseWithTheKey() { pauseAndResume("key pause down\nkey pause up\n", "key pause down\nkey pause up\n"); }

    void pauseWithTheButton() {
        const json box = window_.state()["layout"]["uis"]["pauseButton"];
        pauseAndResume("tap " + std::to_string(box[0].get<double>()) + " " + std::to_string(box[1].get<double>()) + "\n",
                       "tap " + kYes + "\n");
    }

    // Looks every tenth of a second until `done` holds (half a minute at most); that state.
    json waitFor(const std::function<bool(const json&)>& done, const char* what) { return window_.waitFor(done, what); }

    e2e::LiveWindow& window_;
};

TEST(RecordReplay, AGamePlayedLiveInTheWindowWithPausesAndContinuesReplaysToTheSameDump) {
    const double minutes = sessionMinutes();
    e2e::TempFolder dir;
    std::filesystem::create_directories(dir / "data");
    e2e::writeFile(dir / "data" / "gamefile.json", R"({"coin": 500})");
    const auto recording = dir / "session.txt";
    const auto windowDump = dir / "window.json";
    e2e::LiveWindow window({"--offscreen", "--device", "540x1080", "--data", (dir / "data").string(), "--record",
                            recording.string(), "--dump-at-exit", windowDump.string()},
                           dir / "window-err.txt");
    HandPlayedSession session(window);
    session.play(minutes);
    ASSERT_EQ(window.finish(), 0) << e2e::readFile(dir / "window-err.txt");
    EXPECT_EQ(session.pauses, 2);
    EXPECT_GE(session.continues, 1);
    const json windowState = json::parse(e2e::readFile(windowDump));
    EXPECT_EQ(windowState["scene"], "Home");
    EXPECT_EQ(windowState["files"]["gamefile.json"]["coin"], 500 - 100 * session.continues + 50 * session.rewards + session.scoreDeclined);

    const auto replayDump = dir / "replay.json";
    const auto started = Clock::now();
    const auto replay =
        e2e::runSnake({"--headless", "--replay", recording.string(), "--dump-at-exit", replayDump.string()});
    const double replayMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    ASSERT_EQ(replay.exitStatus, 0) << replay.err;
    // Byte for byte: the same writer wrote both from the same state.
    EXPECT_EQ(e2e::readFile(replayDump), e2e::readFile(windowDump))
        << json::diff(windowState, json::parse(e2e::readFile(replayDump))).dump(1);

    const std::string text = e2e::readFile(recording);
    long frames = 0;
    double gameMs = 0;
    for (std::size_t at = text.find("\nframe "); at != std::string::npos; at = text.find("\nframe ", at + 1)) {
        ++frames;
        gameMs += std::atof(text.c_str() + at + 7);
    }
    std::cout << "session: " << text.size() << " bytes, " << frames << " frames, " << gameMs / 1000
              << " s of game time, " << session.continues << " continue(s), replayed in " << replayMs << " ms\n";
    if (const char* keep = std::getenv("SNAKE_SESSION_KEEP")) {
        std::filesystem::create_directories(keep);
        for (const char* name : {"session.txt", "window.json", "replay.json"}) {
            std::filesystem::copy_file(dir / name, std::filesystem::path(keep) / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
}

}  // namespace
