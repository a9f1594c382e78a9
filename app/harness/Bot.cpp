/*
 * Plays the game unattended on the headless backend, choosing touches much as a player would, and
 * sums up the outcome. `play` runs frame by frame on the game's clock; after each frame it counts
 * games and, once the reaction time is over, lets `act` look at the state and inject touches or
 * system events. `act` deals with a showing ad first, then hands over to `actHome` or `actGame` by
 * scene name. Random choices draw from the one generator `random_`, so adding, dropping or
 * reordering a draw changes the rest of a run with the same seed.
 */
#include "harness/Bot.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <ostream>

#include "Classes/Commons/Board.h"
#include "Classes/Data/Services.h"
#include "Classes/Games/ControlManager.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/UIManager.h"
#include "Classes/Games/UnitManager.h"
#include "Classes/Homes/ConsentBoard.h"
#include "Classes/Homes/ControlManager.h"
#include "Classes/Homes/HomeManager.h"
#include "Classes/Homes/OptionBoard.h"
#include "Classes/Homes/UIManager.h"
#include "Classes/GameUIs/ScoreBoard.h"
#include "Classes/Units/Frog.h"
#include "Classes/Units/Snake.h"
#include "Main.h"
#include "engine/Runtime.h"
#include "engine/plugins/SimulatedAdNetwork.h"
#include "headless/HeadlessBackend.h"

namespace harness {

namespace {

using game::games::GameStatus;
using game::homes::HomeStatus;

// Where a finger goes down to steer: inside the field, clear of the pause button of the top bar.
constexpr double steerX = 320, steerY = 420;
// Far enough from where the finger went down to leave the d-pad's dead zone.
constexpr double steerReach = 100;

// The unit step of a direction code 1 to 4.
double stepX(int code) { return code == 1 ? 1 : code == 3 ? -1 : 0; }
// Codes 1 to 4 go round as x up, y up, x down, y down; `steer` relies on that order when it takes
// the next code as the clockwise turn.
double stepY(int code) { return code == 2 ? 1 : code == 4 ? -1 : 0; }

}  // namespace

nlohmann::json BotSummary::toJson() const {
    nlohmann::json summary = {{"games", games},   {"scoreTotal", scoreTotal}, {"best", best},
            {"coins", coins},   {"frames", frames},         {"wallMs", wallMs}};
    if (extremeTouches > 0) summary["extremeTouches"] = extremeTouches;
    return summary;
}

// The script runner is used here just for its `wait`, and its output goes to streams that drop it.
// The XOR keeps the generator from starting at the bare seed, while the same seed still repeats
// the same choices.
Bot::Bot(eng::headless::HeadlessBackend& backend, eng::Runtime& runtime, std::uint64_t seed)
    : backend_(backend), runtime_(runtime), frames_(backend, runtime, {}, nullStream(), nullStream()),
      random_(seed ^ 0x9e3779b97f4a7c15ULL) {}

std::ostream& Bot::nullStream() {
    static std::ostream discard(nullptr);
    return discard;
}

bool Bot::chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

double Bot::uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }

void Bot::tap(double x, double y) {
    runtime_.touch().inject(eng::TouchPhase::Began, x, y);
    runtime_.touch().inject(eng::TouchPhase::Ended, x, y);
}

BotSummary Bot::play(double minutes) {
    const auto wallStart = std::chrono::steady_clock::now();
    // Game time, not real time: 2 minutes are 120,000 ms on the runtime's clock, however fast the
    // frames are computed.
    const double endMs = runtime_.now() + minutes * 60'000;
    while (runtime_.now() < endMs) {
        frames_.wait(ScriptRunner::kFrameMs);
        ++summary_.frames;
        // What was played has been heard: the recording would only grow.
        backend_.recordedAudio().clear();
        // Runs before `act` and on each frame, so a start or an end is noticed even when no look
        // is due.
        countGames();
        if (runtime_.now() >= nextActionMs_) {
            act();
        }
        if (extremeTouches_) {
            extremeTouch();
        }
        if (afterFrame_) {
            afterFrame_();
        }
    }
    if (touchDown_) {
        runtime_.touch().inject(eng::TouchPhase::Ended, steerX, steerY);
    }
    if (const auto* user = game::services::find<game::UserManager>("userManager")) {
        summary_.best = user->gameNumber("best");
        summary_.coins = user->gameNumber("coin");
    }
    summary_.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
    return summary_;
}

void Bot::act() {
    // The next look comes after a player's reaction time.
    nextActionMs_ = runtime_.now() + uniform(80, 400);
    // Lifted first, so that whatever this look decides begins with the d-pad finger up.
    if (touchDown_) {
        runtime_.touch().inject(eng::TouchPhase::Ended, steerX, steerY);
        touchDown_ = false;
    }

    // Looks come about 240 ms apart on average, so 0.004 a look means a system event roughly once
    // a minute. The kind is drawn at random, so a resume may come without a suspend before it.
    if (chance(0.004)) {
        static constexpr eng::SystemEvent events[] = {eng::SystemEvent::Suspend, eng::SystemEvent::Resume,
                                                      eng::SystemEvent::Open, eng::SystemEvent::Start,
                                                      eng::SystemEvent::Exit};
        runtime_.events().dispatchSystem(events[std::uniform_int_distribution<int>(0, 4)(random_)]);
        return;
    }
    auto* network = dynamic_cast<eng::SimulatedAdNetwork*>(runtime_.plugins().ads.get());
    // An ad is dealt with before the scene, so no scene tap is chosen while one is showing. With
    // another ad plugin, or none, the cast gives null and this step is passed over.
    if (network && network->showingKind()) {
        watchAd(*network);
        return;
    }
    eng::SceneManager& scenes = runtime_.scenes();
    if (scenes.isTransitioning()) {
        return;
    }
    const auto scene = scenes.currentName();
    if (!scene) {
        return;
    }
    if (*scene == "Home") {
        if (game::homes::HomeManager* home = game::findHomeManager()) {
            actHome(*home);
        }
    } else if (*scene == "Game") {
        if (game::games::GameManager* manager = game::findGameManager()) {
            actGame(*manager);
        }
    }
}

// The 3% applies at each look, so a longer ad is skipped more often: ten looks leave it open with
// a chance of 0.97 to the tenth power, about 74%.
void Bot::watchAd(eng::SimulatedAdNetwork& network) {
    // Mostly watched to the end (the reward), sometimes skipped.
    if (network.remainingCountdownMs() <= 0 || chance(0.03)) {
        network.close();
    }
}

void Bot::pressOn(const game::Board& board, const char* button) {
    // A board that is hidden or not yet completed gets no tap; a later look tries again.
    if (!board.isVisible || !board.isCompleted) {
        return;
    }
    const auto box = board.pos.find(std::string(button) + "Button");
    if (box != board.pos.end() && box->second.size() >= 2) {
        tap(box->second[0], box->second[1]);
    }
}

eng::TouchPhase Bot::anyPhase() {
    static constexpr eng::TouchPhase phases[] = {eng::TouchPhase::Began, eng::TouchPhase::Moved,
                                                 eng::TouchPhase::Ended, eng::TouchPhase::Cancelled};
    return phases[std::uniform_int_distribution<int>(0, 3)(random_)];
}

// About 30% of the points are spread evenly from two widths or heights below zero to three above
// it; the rest pair one listed x with one listed y. The lists hold the canvas edges and one unit
// beyond them, the edges of the visible area (for a width of 1136 these are -248 and 888) and
// values up to 1e300, far past what an int or a float can hold.
std::pair<double, double> Bot::extremePoint() {
    const eng::DeviceInfo& device = runtime_.device().info();
    const double w = device.visibleWidth, h = device.visibleHeight;
    // The canvas is 640 x 640; the visible area reaches beyond it along the longer side.
    const double xs[] = {0, 640, -1, 641, 320 - w / 2, 320 + w / 2, -1e7, 1e7, -1e300, 1e300};
    const double ys[] = {0, 640, -1, 641, 320 - h / 2, 320 + h / 2, -1e7, 1e7, -1e300, 1e300};
    if (chance(0.3)) {
        return {uniform(-2 * w, 3 * w), uniform(-2 * h, 3 * h)};
    }
    auto pick = [this](const auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random_)];
    };
    return {pick(xs), pick(ys)};
}

// A frame has a chance of 1 in 2000 for a storm and about 1 in 50 for a single touch. With 3000
// touches in an average storm that makes some 1.5 touches a frame, nearly all of them from storms.
void Bot::extremeTouch() {
    // Now and then a storm: thousands of touches, in any order of phases, within one frame.
    const int count = chance(0.0005) ? std::uniform_int_distribution<int>(1000, 5000)(random_) : chance(0.02) ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = extremePoint();
        runtime_.touch().inject(anyPhase(), x, y);
    }
    summary_.extremeTouches += count;
}

void Bot::actHome(game::homes::HomeManager& home) {
    game::homes::UIManager& ui = home.uiManager();
    switch (home.status()) {
        case HomeStatus::Consent:
            if (game::Board* board = ui.board()) {
                pressOn(*board, chance(0.7) ? "yes" : "no");
            }
            break;
        case HomeStatus::Option: {
            game::homes::OptionBoard& options = ui.optionBoard();
            if (!options.isCompleted) {
                break;
            }
            if (chance(0.6)) {
                // A picture is chosen as the finger goes down.
                const std::string picture = std::to_string(std::uniform_int_distribution<int>(1, 3)(random_));
                const auto box = options.pos.find(picture);
                if (box != options.pos.end()) {
                    tap(box->second[0], box->second[1]);
                }
            } else {
                pressOn(options, "close");
            }
            break;
        }
        case HomeStatus::Doing: {
            // When the button is not in the table, control goes on to the tap that starts a game.
            if (chance(0.25)) {
                const auto box = home.controlManager().pos.find("optionButton");
                if (box != home.controlManager().pos.end()) {
                    tap(box->second[0], box->second[1]);
                    break;
                }
            }
            tap(320, 320);  // outside every button: a game starts
            break;
        }
        default: break;
    }
}

void Bot::countGames() {
    const game::games::GameManager* game = game::findGameManager();
    if (!game) {
        return;
    }
    const bool playing = game::games::isGameInProgress(game->status);
    // A change against the last frame is counted, not the state itself, so a long game does not
    // add one to `games` on each of its frames. The score is read when play is seen to stop.
    if (playing && !inPlay_) {
        ++summary_.games;
    } else if (!playing && inPlay_) {
        summary_.scoreTotal += game->uiManager->scoreBoard->score;
    }
    inPlay_ = playing;
}

void Bot::actGame(game::games::GameManager& game) {
    game::games::UIManager& ui = *game.uiManager;
    switch (game.status) {
        case GameStatus::Doing:
            if (chance(0.01)) {
                const game::LayoutBox& pause = game::services::metaManager().uis.pauseButton;
                tap(pause.x, pause.y);
                break;
            }
            steer(game);
            break;
        case GameStatus::Pause:
            if (auto* board = dynamic_cast<game::Board*>(ui.boards.pause.get())) {
                pressOn(*board, chance(0.8) ? "yes" : "no");
            }
            break;
        case GameStatus::Result:
            if (auto* board = dynamic_cast<game::Board*>(ui.boards.result.get())) {
                const bool canPay = game::services::coin().target() >= 100;
                // Now and then a continue without the coins for it: the error flash, then a decision.
                pressOn(*board, (canPay ? chance(0.5) : chance(0.1)) ? "yes" : "no");
            }
            break;
        default: break;
    }
}

void Bot::steer(game::games::GameManager& game) {
    const game::units::Snake* snake = game.unitManager->getSnake();
    if (!snake) {
        return;
    }
    // The nearest creature on the field now.
    double bestDistance = std::numeric_limits<double>::max();
    double dx = 0, dy = 0;
    for (const auto& unit : game.unitManager->units) {
        const auto* creature = dynamic_cast<const game::units::Frog*>(unit.get());
        if (!creature || !creature->isAlive) {
            continue;
        }
        const double ex = creature->x - snake->x, ey = creature->y - snake->y;
        // Squared distances order the same as real ones, so no root is taken; on a tie the
        // creature found first stays.
        if (ex * ex + ey * ey < bestDistance) {
            bestDistance = ex * ex + ey * ey;
            dx = ex;
            dy = ey;
        }
    }
    int wanted;
    // A distance still at its maximum means no living creature was found, so the direction is
    // drawn at random.
    if (bestDistance == std::numeric_limits<double>::max() || chance(0.15)) {
        wanted = std::uniform_int_distribution<int>(1, 4)(random_);  // jitter, and a way round rocks
    } else if (std::abs(dx) >= std::abs(dy)) {
        // The longer axis wins, and a tie goes to x: with dx -120 and dy 80 the wanted code is 3.
        wanted = dx >= 0 ? 1 : 3;
    } else {
        wanted = dy >= 0 ? 2 : 4;
    }
    // Already heading there. Without this return, mode 2 would send an anticlockwise tap and turn
    // the snake away.
    if (wanted == snake->arrow) {
        return;
    }

    switch (game.controlManager->mode) {
        case 1:  // a swipe in the wanted direction
            runtime_.touch().inject(eng::TouchPhase::Began, steerX, steerY);
            runtime_.touch().inject(eng::TouchPhase::Ended, steerX + steerReach * stepX(wanted),
                                    steerY + steerReach * stepY(wanted));
            break;
        case 2: {  // a tap right of the centre turns clockwise, left of it anticlockwise
            // `arrow % 4 + 1` is the next code, with 4 wrapping to 1. Another wanted code, the
            // opposite one included, is sent as an anticlockwise tap: going from 1 to 3 takes a
            // first turn here, and later looks decide again.
            const bool clockwise = wanted == snake->arrow % 4 + 1;
            const double x0 = game::services::metaManager().x0;
            tap(clockwise ? x0 + steerReach : x0 - steerReach, steerY);
            break;
        }
        default:  // the d-pad: the finger goes down, leans the wanted way and lifts at the next look
            runtime_.touch().inject(eng::TouchPhase::Began, steerX, steerY);
            runtime_.touch().inject(eng::TouchPhase::Moved, steerX + steerReach * stepX(wanted),
                                    steerY + steerReach * stepY(wanted));
            // Tells `act` to lift the finger at its next look, some 80 to 400 ms later, before it
            // chooses again.
            touchDown_ = true;
            break;
    }
}

}  // namespace harness
