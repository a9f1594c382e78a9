#pragma once

#include "Key.h"

namespace game::games {

class GameManager;

// The desktop keyboard of the game screen, for players without a touch screen: the direction keys
// steer while held (control modes 1 and 3) or turn like a tap on that half (Left and Right, mode 2);
// Pause presses the pause button. Only in "doing"; touch behaviour is unchanged.
void onGameKey(GameManager& game, Key key, bool pressed);

}  // namespace game::games
