#pragma once

#include "Key.h"

namespace game::games {

class GameManager;

// The desktop keyboard of the game screen, for players without a touch screen: the direction keys
// steer while held (control modes 1 and 3) or turn like a tap on that half (Left and Right, mode 2);
// Pause presses the pause button. Only in "doing"; touch behaviour is unchanged. On an open pause or
// continue board, Enter or Y presses "yes" (Pause too on the pause board: it resumes) and N "no".
void onGameKey(GameManager& game, Key key, bool pressed);

}  // namespace game::games
