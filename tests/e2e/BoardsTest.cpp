#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>

#include "HarnessRun.h"
#include "LiveWindow.h"
#include "Picture.h"
#include "Steering.h"

namespace {

using nlohmann::json;

// Places on a phone (640 x 1280): the boards' buttons and the home screen's start area.
const std::string kYes = "320 569";
const std::string kNo = "320 689";

// A game played from a documents folder whose game file holds 500 coins, by one headless run fed
// line by line: each step looks at the dump the run prints before it writes the next lines.
class BoardsRun {
public:
    BoardsRun()
        : live_({"--seed", "5", "--data", dataFolder()}, folder_ / "err.txt", e2e::LiveWindow::Clock::Headless) {}

    // Plays `lines` and returns the state after them.
    json play(const std::string& lines) {
        live_.send(lines);
        return live_.state();
    }

    // Steers the snake (d-pad) towards the nearest creature until it is dying, a toad being the
    // only thing that kills, from what each dump shows.
    void steerUntilDeath() {
        e2e::Steering steering(0.25);
        json now = live_.state();
        for (int step = 0; step < 400; ++step) {
            const std::string move = steering.nextMove(now["game"]);
            if (move.empty()) return;
            now = play(move);
        }
        ADD_FAILURE() << "the snake never died";
    }

    int finish() { return live_.finish(); }
    std::string err() const { return e2e::readFile(folder_ / "err.txt"); }
    // A file in this run's own folder: no other run writes it, and none is left from an earlier one.
    std::filesystem::path file(const std::string& name) const { return folder_ / name; }

private:
    std::string dataFolder() const {
        std::filesystem::create_directories(folder_ / "data");
        e2e::writeFile(folder_ / "data" / "gamefile.json", R"({"coin": 500})");
        return (folder_ / "data").string();
    }

    e2e::TempFolder folder_;
    e2e::LiveWindow live_;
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
    // Pictures of both boards, checked once the run is over.
    const auto shot = [&run](const char* name) { return "screenshot " + run.file(name).string() + "\n"; };
    run.play(e2e::toHomeWithConsent() + e2e::startGame());
    run.steerUntilDeath();
    // The death, "fail", and the continue board's opening: frame by frame, to catch the frame where the
    // board takes touches and the badge starts to blink at full opacity.
    json dead;
    for (int i = 0; i < 240; ++i) {
        dead = run.play("frames 1\n");
        if (dead["game"]["status"] == "result" && dead["game"]["boards"]["result"]["isCompleted"] == true) break;
    }
    ASSERT_EQ(dead["game"]["status"], "result") << "the continue board opened";
    ASSERT_EQ(dead["game"]["boards"]["result"]["isCompleted"], true);
    EXPECT_EQ(dead["game"]["boards"]["result"]["cost"], 100);
    EXPECT_GT(dead["game"]["score"].get<int>(), 0) << "a new best over the saved 0: the badge shows";
    run.play(shot("boards-continue-new.png"));

    // Continue: the coins go down by 100 in ten steps of 30 ms.
    run.play("tap " + kYes + "\n");
    std::vector<long> shown;
    for (int i = 0; i < 24; ++i) {  // 400 ms
        const json dump = run.play("frames 1\n");
        EXPECT_EQ(dump["coin"]["target"], 400);
        const long count = dump["coin"]["count"];
        if (shown.empty() || shown.back() != count) shown.push_back(count);
    }
    EXPECT_EQ(shown, (std::vector<long>{490, 480, 470, 460, 450, 440, 430, 420, 410, 400}));
    const json revived = run.play("wait 120\n");  // 520 ms after the tap
    EXPECT_EQ(revived["game"]["status"], "doing");
    EXPECT_EQ(revived["game"]["snake"]["mode"], "power");
    EXPECT_NEAR(revived["game"]["snake"]["x"].get<double>(), 320, 1e-9);
    EXPECT_NEAR(revived["game"]["snake"]["y"].get<double>(), 320, 12) << "at the centre, a few frames on";
    EXPECT_EQ(revived["game"]["snake"]["arrow"], 4);
    EXPECT_EQ(revived["files"]["gamefile.json"]["coin"], 400);

    // Die again and decline: the coins for the score come 2000 ms later.
    run.steerUntilDeath();
    const json again = run.play("wait 3600\n");
    ASSERT_EQ(again["game"]["status"], "result");
    const int score = again["game"]["score"];
    ASSERT_GT(score, 0);
    const json waiting = run.play("tap " + kNo + "\nwait 1990\n");
    EXPECT_EQ(waiting["coin"]["target"], 400);
    EXPECT_EQ(waiting["scene"], "Home");
    EXPECT_EQ(waiting["files"]["gamefile.json"]["best"], score);
    const json paid = run.play("wait 20\n");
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
    const json paused =
        run.play("wait 1000\n" + e2e::startGame() + "wait 1000\ntap " + pauseAt + "\nwait 520\n");
    EXPECT_EQ(paused["game"]["status"], "pause");
    EXPECT_EQ(paused["game"]["boards"]["pause"]["isCompleted"], false) << "locked while the ad shows";
    ASSERT_FALSE(paused["ads"]["overlay"].is_null());
    EXPECT_EQ(paused["ads"]["overlay"]["kind"], "rewardedInterstitial");
    const long before = paused["coin"]["target"];
    // The press of the close button reaches the game with the next frame; the coins land 2 s after that.
    const json watched = run.play("wait 5000\nad close\nwait 2000\n");
    EXPECT_EQ(watched["game"]["boards"]["pause"]["isCompleted"], true);
    EXPECT_EQ(watched["coin"]["target"], before);
    run.play(shot("boards-pause.png"));
    EXPECT_EQ(run.play("wait 50\n")["coin"]["target"], before + 50);
    const json resumed = run.play("tap " + kYes + "\nwait 520\n");
    EXPECT_EQ(resumed["game"]["status"], "doing");
    EXPECT_EQ(resumed["game"]["boards"]["pause"]["target"], "yes");

    ASSERT_EQ(run.finish(), 0) << run.err();
    // Each board's blue panel over the light grey cover that dims the game.
    const std::array<int, 3> panel{21, 134, 247}, cover{230, 230, 230};
    for (const char* name : {"boards-continue-new.png", "boards-pause.png"}) {
        const auto picture = e2e::Picture::load(run.file(name));
        ASSERT_TRUE(picture) << name;
        EXPECT_TRUE(e2e::near(picture->at(0.2, 0.5), panel)) << name;
        EXPECT_TRUE(e2e::near(picture->at(0.8, 0.75), panel)) << name;
        EXPECT_TRUE(e2e::near(picture->at(0.03, 0.3), cover)) << name;
        EXPECT_TRUE(e2e::near(picture->at(0.97, 0.9), cover)) << name;
    }
}

}  // namespace
