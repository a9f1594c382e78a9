#pragma once

namespace game {

// The keys of the desktop keyboard the game answers to, named without any backend's codes.
enum class Key { Enter, Space, Escape, Y, N };

}  // namespace game
