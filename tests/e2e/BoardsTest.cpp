#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "HarnessRun.h"

namespace {

using nlohmann::json;

// Places on a phone (640 x 1280): the boards' buttons and the home screen's start area.
const std::string kYes = "320 569";
const std::string kNo = "320 689";
const std::string kStartGame = "tap 320 900\nwait 500\n";

// A game played from a documents folder that starts each run as given: the game file holds 500
// coins. Every run replays the whole script from that start, so a script can be grown step by step
// by looking at where the last run left the game.
class BoardsRun {
public:
    BoardsRun() { reset(); }

    json last(const std::string& script) {
        const auto run = play(script + "dump -\n");
        const auto dumps = run.dumps();
        return dumps.empty() ? json() : dumps.back();
    }

    e2e::RunResult play(const std::string& script) {
        reset();
        return e2e::runHeadless({"--seed", "5", "--data", data.path().string()}, script);
    }

    // Steers the snake (d-pad) towards the nearest creature until it is dying, a toad being the
    // only thing that kills. The script is grown a step at a time from what the last run shows:
    // a step picks the axis with the longer way to go, or the other one when the snake has not moved
    // since the step before (a rock, the edge).
    std::string steerUntilDeath(std::string script) {
        double lastX = NAN, lastY = NAN;
        for (int step = 0; step < 400; ++step) {
            const json state = last(script);
            const json& game = state["game"];
            const json& snake = game["snake"];
            if (game["status"] != "doing" || (snake["mode"] != "alive" && snake["mode"] != "power")) return script;
            const double x = snake["x"], y = snake["y"];
            double bestDistance = INFINITY, dx = 0, dy = 0;
            for (const json& unit : game["units"]) {
                const double ex = unit["x"].get<double>() - x, ey = unit["y"].get<double>() - y;
                // Toads first: only they end a game.
                const double weight = unit["name"] == "toad" ? 0.25 : 1;
                if (weight * std::hypot(ex, ey) < bestDistance) {
                    bestDistance = weight * std::hypot(ex, ey);
                    dx = ex;
                    dy = ey;
                }
            }
            const bool stuck = std::abs(x - lastX) < 1 && std::abs(y - lastY) < 1;
            lastX = x;
            lastY = y;
            bool horizontal = std::abs(dx) >= std::abs(dy);
            if (stuck) horizontal = !horizontal;
            const std::string lean = horizontal ? (dx >= 0 ? "400 600" : "240 600") : (dy >= 0 ? "320 680" : "320 520");
            // Long strides while the way is long, short ones close by.
            const char* stride = bestDistance < 150 ? "100" : bestDistance < 400 ? "300" : "800";
            script += "touch began 320 600\nframes 1\ntouch moved " + lean + "\nframes 1\ntouch ended " + lean +
                      "\nwait " + stride + "\n";
        }
        ADD_FAILURE() << "the snake never died";
        return script;
    }

    e2e::TempFolder data;

private:
    void reset() {
        std::filesystem::remove_all(data.path());
        std::filesystem::create_directories(data.path());
        e2e::writeFile(data / "gamefile.json", R"({"coin": 500})");
    }
};

// The analytics events of a category, oldest first.
std::vector<json> events(const json& dump, const std::string& category) {
    std::vector<json> found;
    for (const json& event : dump["analytics"]) {
        if (event["category"] == category) found.push_back(event);
    }
    return found;
}

TEST(Boards, ContinueThenDeclineThenAPausedGameWithItsRewardedAd) {
    BoardsRun run;
    std::string script = e2e::toHomeWithConsent() + kStartGame;
    script = run.steerUntilDeath(script);
    // The death, "fail", and the continue board's opening: frame by frame, to catch the frame where the
    // board takes touches and the badge starts to blink at full opacity.
    std::string frames;
    for (int i = 0; i < 240; ++i) frames += "frames 1\ndump -\n";
    {
        const auto opening = run.play(script + frames);
        ASSERT_EQ(opening.exitStatus, 0) << opening.err;
        const auto dumps = opening.dumps();
        std::size_t open = 0;
        while (open < dumps.size() && !(dumps[open]["game"]["status"] == "result" &&
                                        dumps[open]["game"]["boards"]["result"]["isCompleted"] == true)) {
            ++open;
        }
        ASSERT_LT(open, dumps.size()) << "the continue board opened";
        for (std::size_t i = 0; i <= open; ++i) script += "frames 1\n";
    }
    const std::size_t continueShot = script.size();
    const json dead = run.last(script);
    ASSERT_EQ(dead["game"]["status"], "result");
    ASSERT_EQ(dead["game"]["boards"]["result"]["isCompleted"], true);
    EXPECT_EQ(dead["game"]["boards"]["result"]["cost"], 100);
    EXPECT_GT(dead["game"]["score"].get<int>(), 0) << "a new best over the saved 0: the badge shows";

    // Continue: the coins go down by 100 in ten steps of 30 ms.
    script += "tap " + kYes + "\n";
    std::string counting;
    for (int i = 0; i < 24; ++i) counting += "frames 1\ndump -\n";
    {
        const auto result = run.play(script + counting);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        std::vector<long> shown;
        for (const json& dump : result.dumps()) {
            EXPECT_EQ(dump["coin"]["target"], 400);
            const long count = dump["coin"]["count"];
            if (shown.empty() || shown.back() != count) shown.push_back(count);
        }
        EXPECT_EQ(shown, (std::vector<long>{490, 480, 470, 460, 450, 440, 430, 420, 410, 400}));
    }
    script += "wait 520\n";
    const json revived = run.last(script);
    EXPECT_EQ(revived["game"]["status"], "doing");
    EXPECT_EQ(revived["game"]["snake"]["mode"], "power");
    EXPECT_NEAR(revived["game"]["snake"]["x"].get<double>(), 320, 1e-9);
    EXPECT_NEAR(revived["game"]["snake"]["y"].get<double>(), 320, 12) << "at the centre, a few frames on";
    EXPECT_EQ(revived["game"]["snake"]["arrow"], 4);
    EXPECT_EQ(revived["files"]["gamefile.json"]["coin"], 400);

    // Die again and decline: the coins for the score come 2000 ms later.
    script = run.steerUntilDeath(script);
    script += "wait 3600\n";
    const json again = run.last(script);
    ASSERT_EQ(again["game"]["status"], "result");
    const int score = again["game"]["score"];
    ASSERT_GT(score, 0);
    script += "tap " + kNo + "\nwait 1990\n";
    const json waiting = run.last(script);
    EXPECT_EQ(waiting["coin"]["target"], 400);
    EXPECT_EQ(waiting["scene"], "Home");
    EXPECT_EQ(waiting["files"]["gamefile.json"]["best"], score);
    script += "wait 20\n";
    const json paid = run.last(script);
    EXPECT_EQ(paid["coin"]["target"], 400 + score);
    EXPECT_EQ(paid["files"]["gamefile.json"]["coin"], 400 + score);
    EXPECT_EQ(paid["best"]["count"], score);
    bool continueSink = false, gameSource = false;
    for (const json& event : events(paid, "resource")) {
        const std::string id = event["event_id"];
        if (id.rfind("Sink:", 0) == 0 && id.find(":continue:") != std::string::npos) {
            continueSink = event["amount"] == -100;
        }
        if (id.rfind("Source:", 0) == 0 && id.find(":game:") != std::string::npos) {
            gameSource = event["amount"] == score;  // the coins for the score, still flying at the save
        }
    }
    EXPECT_TRUE(continueSink);
    EXPECT_TRUE(gameSource);

    // A second game: pause, watch the rewarded advertisement to its end, resume.
    const auto& pauseBox = paid["layout"]["uis"]["pauseButton"];
    const std::string pauseAt = std::to_string(pauseBox[0].get<double>()) + " " + std::to_string(pauseBox[1].get<double>());
    script += "wait 1000\n" + kStartGame + "wait 1000\ntap " + pauseAt + "\nwait 520\n";
    const json paused = run.last(script);
    EXPECT_EQ(paused["game"]["status"], "pause");
    EXPECT_EQ(paused["game"]["boards"]["pause"]["isCompleted"], false) << "locked while the ad shows";
    ASSERT_FALSE(paused["ads"]["overlay"].is_null());
    EXPECT_EQ(paused["ads"]["overlay"]["kind"], "rewardedInterstitial");
    const long before = paused["coin"]["target"];
    // The press of the close button reaches the game with the next frame; the coins land 2 s after that.
    script += "wait 5000\nad close\nwait 2000\n";
    const std::size_t pauseShot = script.size();
    const json watched = run.last(script);
    EXPECT_EQ(watched["game"]["boards"]["pause"]["isCompleted"], true);
    EXPECT_EQ(watched["coin"]["target"], before);
    script += "wait 50\n";
    EXPECT_EQ(run.last(script)["coin"]["target"], before + 50);
    script += "tap " + kYes + "\nwait 520\n";
    const json resumed = run.last(script);
    EXPECT_EQ(resumed["game"]["status"], "doing");
    EXPECT_EQ(resumed["game"]["boards"]["pause"]["target"], "yes");

    // Pictures of both boards, kept in the test's working folder for a person to look at.
    const auto shot = [](const char* name) {
        return "screenshot " + (std::filesystem::current_path() / name).string() + "\n";
    };
    std::string pictures = script;
    pictures.insert(pauseShot, shot("boards-pause.png"));
    pictures.insert(continueShot, shot("boards-continue-new.png"));
    const auto taken = run.play(pictures);
    ASSERT_EQ(taken.exitStatus, 0) << taken.err;
    for (const char* picture : {"boards-continue-new.png", "boards-pause.png"}) {
        EXPECT_GT(std::filesystem::file_size(std::filesystem::current_path() / picture), 1000u) << picture;
    }
}

}  // namespace
