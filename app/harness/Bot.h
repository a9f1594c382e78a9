#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/TouchEvent.h"
#include "harness/ScriptRunner.h"

namespace eng {
class Runtime;
class SimulatedAdNetwork;
namespace headless {
class HeadlessBackend;
}
}  // namespace eng

namespace game {
class Board;
namespace games {
class GameManager;
}
namespace homes {
class HomeManager;
}
}  // namespace game

namespace harness {

// What a bot run did, printed as one JSON line at its end.
struct BotSummary {
    long long games = 0;       // games started
    long long scoreTotal = 0;  // final scores of the games that ended, added up
    long long best = 0;        // the saved best score at the end
    long long coins = 0;       // the saved coins at the end
    std::uint64_t frames = 0;
    long long extremeTouches = 0;  // touches sent at extreme coordinates, when asked for
    double wallMs = 0;
    nlohmann::json toJson() const;
};

// A player for soak runs: answers the consent question, picks control modes, starts games, steers
// towards creatures with some jitter, pauses and resumes, watches or skips advertisements, continues
// or declines, and sends random system events. It acts only as a player could (touches, system
// events, the advertisement's close button) and reads what it needs from the game objects as they are
// now; it remembers nothing of the past beyond its counters, so it runs for hours in flat memory.
// Its random choices come from its own generator: the game's stays exactly as a player would leave it.
class Bot {
public:
    Bot(eng::headless::HeadlessBackend& backend, eng::Runtime& runtime, std::uint64_t seed);

    // Plays for `minutes` of game time on the virtual clock.
    BotSummary play(double minutes);

    // Besides playing, touches where no player's finger could (far off screen, the canvas corners,
    // thousands of touches in one frame).
    void setExtremeTouches(bool on) { extremeTouches_ = on; }
    // Called after every frame (a soak run checks its invariants there).
    void setAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }

private:
    void act();
    void actHome(game::homes::HomeManager& home);
    void actGame(game::games::GameManager& game);
    void steer(game::games::GameManager& game);
    // A rewarded or full-screen advertisement on screen: wait for its countdown, or skip it early.
    void watchAd(eng::SimulatedAdNetwork& network);
    // Presses one of a board's buttons by its name, once the board takes touches.
    void pressOn(const game::Board& board, const char* button);
    // Watches the game's status every frame: a game counts when play begins, its score when it ends.
    void countGames();
    void tap(double x, double y);
    void extremeTouch();
    eng::TouchPhase anyPhase();
    // A point of the extreme kinds, or anywhere in a box far larger than the screen.
    std::pair<double, double> extremePoint();
    bool chance(double p);
    static std::ostream& nullStream();
    double uniform(double a, double b);

    eng::headless::HeadlessBackend& backend_;
    eng::Runtime& runtime_;
    ScriptRunner frames_;
    std::mt19937_64 random_;
    BotSummary summary_;
    double nextActionMs_ = 0;
    bool touchDown_ = false;  // a d-pad finger is held and lifts at the next decision
    bool inPlay_ = false;  // the game controller was in one of the statuses of a game being played
    bool extremeTouches_ = false;
    std::function<void()> afterFrame_;
};

}  // namespace harness
