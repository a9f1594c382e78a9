#include <gtest/gtest.h>

#include <string>

#include "HarnessRun.h"
#include "LiveWindow.h"
#include "Steering.h"

namespace {

using nlohmann::json;

// A button of controller `pad` pressed for one frame.
std::string press(int pad, const std::string& button) {
    const std::string name = "pad " + std::to_string(pad) + " " + button;
    return name + " down\nframes 1\n" + name + " up\n";
}

// The stick's lean for a direction code (1 right, 2 down, 3 left, 4 up), a little off the axis.
std::string lean(int direction) {
    const char* at[] = {"", "0.9 0.2", "-0.2 0.9", "-0.9 -0.2", "0.2 -0.9"};
    return at[direction];
}

// Two controllers play a fresh install from the logo: the consent answered and the game started with
// A, steering with the d-pad and the stick by turns, a pause with the other controller's Start (its
// advertisement deaf to the controller), until a toad ends the game and B leaves the result board.
TEST(GamepadPlay, AScriptedControllerPlaysFromHomeThroughAPauseToTheEnd) {
    e2e::TempFolder folder;
    e2e::LiveWindow live({"--seed", "1", "--data", (folder / "data").string()}, folder / "err.txt",
                         e2e::LiveWindow::Clock::Headless);
    const auto play = [&](const std::string& lines) {
        live.send(lines);
        return live.state();
    };

    const json home = play("wait 4500\n" + press(0, "a") + "wait 1000\n");
    EXPECT_EQ(home["home"]["status"], "doing");
    EXPECT_EQ(home["files"]["optionfile.json"]["consent"], "consent") << "A is yes";
    const json started = play(press(0, "a") + "wait 500\n");
    ASSERT_EQ(started["scene"], "Game");
    ASSERT_EQ(started["game"]["status"], "doing");

    // The stick steers, and a lean held on the diagonal keeps the turn it made.
    json now = play("pad 0 stick 0.9 0.1\nframes 2\n");
    EXPECT_EQ(now["game"]["control"]["arrow"], 1);
    now = play("pad 0 stick 0.7 0.72\nframes 20\n");
    EXPECT_EQ(now["game"]["control"]["arrow"], 1);
    EXPECT_EQ(now["game"]["snake"]["arrow"], 1);
    now = play("pad 0 stick 0 0\nframes 1\n");
    EXPECT_EQ(now["game"]["control"]["arrow"], -1) << "let go";

    // The second controller pauses; while the advertisement shows, A does nothing.
    const json paused = play(press(1, "start") + "wait 520\n" + press(0, "a") + "frames 2\n");
    EXPECT_EQ(paused["game"]["status"], "pause");
    ASSERT_FALSE(paused["ads"]["overlay"].is_null());
    EXPECT_EQ(paused["game"]["boards"]["pause"]["target"], "none") << "nothing pressed";
    const json unlocked = play("wait 5000\nad close\nwait 2100\n");
    EXPECT_EQ(unlocked["game"]["boards"]["pause"]["isCompleted"], true);
    const json resumed = play(press(0, "a") + "wait 520\n");
    EXPECT_EQ(resumed["game"]["status"], "doing");
    EXPECT_EQ(resumed["game"]["boards"]["pause"]["target"], "yes");

    // For the toads, the d-pad and the stick by turns, until one ends the game.
    e2e::Steering steering(0.25);
    now = resumed;
    int step = 0;
    for (; step < 400; ++step) {
        const auto next = steering.next(now["game"]);
        if (!next) break;
        const char* dpad[] = {"", "right", "down", "left", "up"};
        const std::string move = step % 2 == 0 ? press(0, dpad[next->direction])
                                               : "pad 0 stick " + lean(next->direction) + "\nframes 1\npad 0 stick 0 0\n";
        now = play(move + "wait " + std::to_string(next->ms) + "\n");
    }
    ASSERT_LT(step, 400) << "the snake never died";
    EXPECT_GT(step, 2);
    const json result = play("wait 3600\n");
    ASSERT_EQ(result["game"]["status"], "result");
    const int score = result["game"]["score"];
    const json left = play(press(0, "b") + "wait 1000\n");
    EXPECT_EQ(left["scene"], "Home") << "B is no";
    EXPECT_EQ(left["files"]["gamefile.json"]["best"], score);
    ASSERT_EQ(live.finish(), 0) << e2e::readFile(folder / "err.txt");
}

}  // namespace
