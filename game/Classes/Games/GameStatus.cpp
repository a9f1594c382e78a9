/*
 * Turns the game's phases into the words used for them elsewhere and sorts them into in progress
 * or not, by two switches that keep no state.
 */
#include "Classes/Games/GameStatus.h"

namespace game::games {

const char* toString(GameStatus status) {
    switch (status) {
        case GameStatus::None: return "none";
        case GameStatus::Wait: return "wait";
        case GameStatus::Ready: return "ready";
        case GameStatus::Doing: return "doing";
        case GameStatus::Pause: return "pause";
        case GameStatus::Resume: return "resume";
        case GameStatus::Fail: return "fail";
        case GameStatus::Result: return "result";
        case GameStatus::Continue: return "continue";
        case GameStatus::Change: return "change";
        case GameStatus::EndGame: return "endGame";
        case GameStatus::Ads: return "ads";
    }
    // Reached only by a value cast in from outside the enumerators. The switch has no default, so
    // a compiler can warn when a new status lacks its word.
    return "none";
}

bool isGameInProgress(GameStatus status) {
    switch (status) {
        case GameStatus::Doing:
        case GameStatus::Pause:
        case GameStatus::Resume:
        case GameStatus::Fail:
        case GameStatus::Result:
        case GameStatus::Continue: return true;
        default: return false;
    }
}

}  // namespace game::games
