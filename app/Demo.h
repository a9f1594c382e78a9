#pragma once

namespace eng {
class Runtime;
}

// A few shapes and texts that show the window works before the game's scenes exist: the canvas
// outline, the safe area, a turning square, English and Korean text, and a dot that follows the touch.
void buildDemo(eng::Runtime& runtime);
