#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HarnessRun.h"
#include "LiveWindow.h"
#include "Steering.h"

namespace {

using e2e::runHeadless;
using nlohmann::json;

// Choosing a control mode on the option board; its pictures lie one above the other.
std::string chooseMode(int mode) {
    const char* y = mode == 1 ? "51" : mode == 2 ? "320" : "589";
    return std::string("tap 105 -224\nwait 600\n") + "touch began 320 " + y + "\ntouch ended 320 " + y +
           "\ntap 560 -128\nwait 600\n";
}

// A headless game from a fresh install, fed line by line: each step looks at the dump the run prints
// before it writes the next lines, so the steering follows whatever the creatures do.
class LiveGame {
public:
    explicit LiveGame(const std::string& seed)
        : live_({"--seed", seed, "--data", (folder_ / "data").string()}, folder_ / "err.txt",
                e2e::LiveWindow::Clock::Headless) {}

    // Plays `lines` and returns the state after them.
    json play(const std::string& lines) {
        live_.send(lines);
        return live_.state();
    }

private:
    e2e::TempFolder folder_;
    e2e::LiveWindow live_;
};

TEST(GamePlay, ALateFrameAdvancesTheGameBy20Ms) {
    const auto run = runHeadless({"--seed", "2"}, e2e::toHomeWithConsent() + e2e::startGame() +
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
    for (const int mode : {1, 2, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        LiveGame run("2");
        const std::string choose = mode == 3 ? "" : chooseMode(mode);  // the d-pad is the default
        json dump = run.play(e2e::toHomeWithConsent() + choose + e2e::startGame());
        const json before = dump["game"];
        // Towards the nearest creature other than a toad, until something is eaten and nothing more
        // for 1.5 s, so that every catch has been swallowed into a segment.
        e2e::Steering steering(10);
        int score = 0;
        double lastCatch = -1;
        for (int step = 0; step < 400; ++step) {
            const json& game = dump["game"];
            if (game["score"].get<int>() > score) {
                score = game["score"];
                lastCatch = dump["clock"];
            }
            if (lastCatch >= 0 && dump["clock"].get<double>() - lastCatch >= 1500) break;
            const std::string move = mode == 2 ? steering.nextTurn(game) : steering.nextMove(game);
            if (move.empty()) break;
            dump = run.play(move);
        }
        const json& after = dump["game"];
        EXPECT_EQ(after["control"]["mode"], mode);
        EXPECT_EQ(after["status"], "doing");
        EXPECT_GT(after["score"].get<int>(), 0);
        EXPECT_GT(after["snake"]["length"].get<double>(), before["snake"]["length"].get<double>());
        EXPECT_EQ(before["snake"]["marks"].size() + after["score"].get<std::size_t>(), after["snake"]["marks"].size())
            << "one segment per catch";
    }
}

TEST(GamePlay, AToadKillsTheSnakeThenFailThenResult) {
    // The snake goes for the toads; dumps every 100 ms show the road after the one it meets.
    LiveGame run("1");
    std::vector<json> dumps{run.play(e2e::toHomeWithConsent() + chooseMode(1) + e2e::startGame())};
    e2e::Steering steering(0.25);
    for (int step = 0; step < 400; ++step) {
        const std::string move = steering.nextMove(dumps.back()["game"]);
        if (move.empty()) break;
        // The gesture, then its stride in steps of 100 ms.
        const std::size_t wait = move.rfind("wait ");
        dumps.push_back(run.play(move.substr(0, wait)));
        for (int ms = std::stoi(move.substr(wait + 5)); ms > 0; ms -= 100) dumps.push_back(run.play("wait 100\n"));
    }
    for (int i = 0; i < 50 && dumps.back()["game"]["status"] != "result"; ++i) dumps.push_back(run.play("wait 100\n"));

    std::vector<std::string> road;
    bool toadAtTheHead = false;
    json previous;
    for (const json& dump : dumps) {
        const json& game = dump["game"];
        const std::string status = game["status"];
        if (road.empty() || road.back() != status) road.push_back(status);
        if (status == "fail") {
            EXPECT_EQ(game["snake"]["mode"], "end");
        }
        // A tenth of a second before the snake rears up in death, the creature nearest its head was a
        // toad, a short hop away.
        if (game["snake"]["mode"] == "headup" && previous["game"]["snake"]["mode"] == "alive") {
            const json& snake = previous["game"]["snake"];
            double nearest = INFINITY;
            for (const json& unit : previous["game"]["units"]) {
                const double dx = unit["x"].get<double>() - snake["x"].get<double>();
                const double dy = unit["y"].get<double>() - snake["y"].get<double>();
                if (std::hypot(dx, dy) < nearest) {
                    nearest = std::hypot(dx, dy);
                    toadAtTheHead = unit["name"] == "toad" && nearest < 150;
                }
            }
        }
        previous = dump;
    }
    EXPECT_EQ(road, (std::vector<std::string>{"doing", "fail", "result"}));
    EXPECT_TRUE(toadAtTheHead);
}

}  // namespace
