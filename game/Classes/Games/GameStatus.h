#pragma once

namespace game::games {

// The game controller's phases. Each prints as its documented word, so dumps and analytics keep the
// same vocabulary; a status outside this list cannot be set.
enum class GameStatus { None, Wait, Ready, Doing, Pause, Resume, Fail, Result, Continue, Change, EndGame, Ads };

// "none", "wait", "ready", "doing", "pause", "resume", "fail", "result", "continue", "change",
// "endGame", "ads"
const char* toString(GameStatus status);

// A game is in progress from "doing" until the player leaves it: play, pause, the snake's death, the
// continue board and a continue. The statuses before the first "doing" and from "change" on are not.
bool isGameInProgress(GameStatus status);

}  // namespace game::games
