#pragma once

namespace eng {
class Runtime;
}

// Until the game has its entry: a screen that shows the backend draws, letter-boxes and takes touches.
void buildWebDemo(eng::Runtime& runtime);
