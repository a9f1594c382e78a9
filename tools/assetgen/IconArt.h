#pragma once

#include "Canvas.h"

#include <array>

// The desktop icon: the snake's head on a rounded green square. Each size is drawn from the design
// rather than shrunk from the largest, so the small menu icons keep crisp edges.
class IconArt {
public:
    // The sizes desktop menus and launchers ask a hicolor icon theme for.
    static constexpr std::array<int, 6> kSizes{16, 32, 48, 64, 128, 256};

    static Canvas icon(int size);
};
