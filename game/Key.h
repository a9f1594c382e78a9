#pragma once

namespace game {

// The keys of the desktop keyboard the game answers to, named without any backend's codes.
// The game screen adds the arrow keys, W/A/S/D and P.
enum class Key { Enter, Space, Escape, Y, N, Left, Right, Up, Down, W, A, S, D, P };

}  // namespace game
