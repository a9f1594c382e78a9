#pragma once

namespace game {

// The desktop keys the game answers to, free of any backend's key codes. The window maps the arrow
// keys (and W/A/S/D) onto the four directions, Escape and P onto Pause, Return and the keypad's Enter
// onto Enter. The directions come first, in direction-code order (Right 1, Down 2, Left 3, Up 4).
enum class Key { Right, Down, Left, Up, Pause, Enter, Space, Y, N };

}  // namespace game
