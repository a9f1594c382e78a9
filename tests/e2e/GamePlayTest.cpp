#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "HarnessRun.h"

namespace {

using e2e::runHeadless;
using nlohmann::json;

// Scripted steering on a phone (play field x 0..640, y -128..768). Directions: 1 right, 2 down,
// 3 left, 4 up. Each gesture starts on the field below its centre.
std::string offset(int direction) {
    switch (direction) {
        case 1: return "400 600";
        case 2: return "320 680";
        case 3: return "240 600";
        default: return "320 520";
    }
}

// D-pad: hold a direction for a while, then lift.
std::string hold(int direction, int ms) {
    return "touch began 320 600\nframes 1\ntouch moved " + offset(direction) + "\nwait " + std::to_string(ms) +
           "\ntouch ended " + offset(direction) + "\n";
}

// Swipe: one flick towards a direction, then let the snake run.
std::string flick(int direction, int ms) {
    return "touch began 320 600\nframes 1\ntouch moved " + offset(direction) + "\ntouch ended " +
           offset(direction) + "\nwait " + std::to_string(ms) + "\n";
}

// Tap to turn: a tap on the right half turns clockwise.
std::string turnClockwise(int ms) { return "tap 480 600\nwait " + std::to_string(ms) + "\n"; }

// Up to the top, then rows across the field from the top down, so the snake meets what hops in.
std::string sweep(const std::function<std::string(int, int)>& move) {
    std::string script = move(4, 1500) + move(3, 1800);
    for (int row = 0; row < 6; ++row) script += move(2, 500) + move(row % 2 == 0 ? 1 : 3, 3200);
    return script;
}

// Choosing a control mode on the option board; its pictures lie one above the other.
std::string chooseMode(int mode) {
    const char* y = mode == 1 ? "51" : mode == 2 ? "320" : "589";
    return std::string("tap 105 -224\nwait 600\n") + "touch began 320 " + y + "\ntouch ended 320 " + y +
           "\ntap 560 -128\nwait 600\n";
}

const std::string kStartGame = "tap 320 900\nwait 500\n";

TEST(GamePlay, ALateFrameAdvancesTheGameBy20Ms) {
    const auto run = runHeadless({"--seed", "2"}, e2e::toHomeWithConsent() + kStartGame +
                                                       "dump -\nframe 100\ndump -\nframe 20\ndump -\n");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 3u);
    const double y0 = dumps[0]["game"]["snake"]["y"], y1 = dumps[1]["game"]["snake"]["y"],
                 y2 = dumps[2]["game"]["snake"]["y"];
    const double step = 20 * 640.0 / 3500;  // heading up at the slowest speed
    EXPECT_NEAR(y0 - y1, step, 1e-9);
    EXPECT_NEAR(y1 - y2, step, 1e-9);
    EXPECT_EQ(dumps[1]["clock"].get<double>() - dumps[0]["clock"].get<double>(), 100.0);
}

TEST(GamePlay, SteeredGamesEatInEveryControlMode) {
    struct Case {
        int mode;
        std::string steering;
    };
    std::string taps;
    for (int i = 0; i < 20; ++i) taps += turnClockwise(1200);
    const Case cases[] = {{1, sweep(flick)}, {2, taps}, {3, sweep(hold)}};
    for (const auto& c : cases) {
        const std::string choose = c.mode == 3 ? "" : chooseMode(c.mode);  // the d-pad is the default
        const auto run = runHeadless({"--seed", "2"}, e2e::toHomeWithConsent() + choose + kStartGame + "dump -\n" +
                                                           c.steering + "dump -\n");
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const auto dumps = run.dumps();
        ASSERT_EQ(dumps.size(), 2u);
        const json& before = dumps[0]["game"];
        const json& after = dumps[1]["game"];
        EXPECT_EQ(after["control"]["mode"], c.mode);
        EXPECT_EQ(after["status"], "doing") << "mode " << c.mode;
        EXPECT_GT(after["score"].get<int>(), 0) << "mode " << c.mode;
        EXPECT_GT(after["snake"]["length"].get<double>(), before["snake"]["length"].get<double>())
            << "mode " << c.mode;
        EXPECT_EQ(before["snake"]["marks"].size() + after["score"].get<std::size_t>(), after["snake"]["marks"].size())
            << "one segment per catch, mode " << c.mode;
    }
}

TEST(GamePlay, AToadKillsTheSnakeThenFailThenResult) {
    // With this seed the sweeping snake runs into a toad; dumps every 100 ms show the road after it.
    std::string script = e2e::toHomeWithConsent() + chooseMode(1) + kStartGame;
    std::string steering = sweep(flick);
    std::string sampled;
    for (std::size_t at = 0; at < steering.size();) {
        std::size_t end = steering.find('\n', at);
        const std::string line = steering.substr(at, end - at);
        at = end + 1;
        if (line.rfind("wait ", 0) == 0) {
            for (int ms = std::stoi(line.substr(5)); ms > 0; ms -= 100) sampled += "wait 100\ndump -\n";
        } else {
            sampled += line + "\n";
        }
    }
    const auto run = runHeadless({"--seed", "1"}, script + sampled);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::vector<std::string> road;
    bool toadAtTheHead = false;
    json previous;
    for (const json& dump : run.dumps()) {
        const json& game = dump["game"];
        const std::string status = game["status"];
        if (road.empty() || road.back() != status) road.push_back(status);
        if (status == "fail") {
            EXPECT_EQ(game["snake"]["mode"], "end");
        }
        // The frame before the snake rears up in death, a toad was at its head.
        if (game["snake"]["mode"] == "headup" && previous["game"]["snake"]["mode"] == "alive") {
            const json& snake = previous["game"]["snake"];
            for (const json& unit : previous["game"]["units"]) {
                const double dx = unit["x"].get<double>() - snake["x"].get<double>();
                const double dy = unit["y"].get<double>() - snake["y"].get<double>();
                if (unit["name"] == "toad" && std::hypot(dx, dy) < 60) toadAtTheHead = true;
            }
        }
        previous = dump;
    }
    EXPECT_EQ(road, (std::vector<std::string>{"doing", "fail", "result"}));
    EXPECT_TRUE(toadAtTheHead);
}

}  // namespace
