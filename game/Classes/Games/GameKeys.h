#pragma once

#include "Key.h"

namespace game::games {

class GameManager;

// The desktop keyboard of the game screen, for players without a touch screen: the arrow keys and
// W/A/S/D steer (held, in control modes 1 and 3) or turn (Left/A and Right/D, in mode 2), Escape and
// P press the pause button. Only in "doing"; touch behaviour is unchanged. Returns whether the key
// meant something here.
bool onGameKey(GameManager& game, Key key, bool pressed);

}  // namespace game::games
