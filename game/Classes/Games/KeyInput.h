#pragma once

namespace game {

// The desktop keys the game listens to, free of any backend's key codes. The window backend maps
// the arrow keys and W/A/S/D onto the four directions, and Escape and P onto Pause.
enum class Key { Right, Down, Left, Up, Pause };

// One key going down (pressed true) or up. Reaches the game controls only while the game scene is
// the current scene; elsewhere it does nothing.
void onKey(Key key, bool pressed);

}  // namespace game
