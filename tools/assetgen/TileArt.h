#pragma once

#include "Canvas.h"

// The ground of the play field: seven grass variants and a rock, 32 px square. Every variant
// shares one grass texture that repeats every 32 px, and its own details stay clear of the edges,
// so any two tiles meet without a seam.
class TileArt {
public:
    static constexpr int kRockFrame = 5;
    // Draws frame 1..8 of the tile sheet; other frames stay empty.
    static void paint(int frame, Canvas& canvas);

private:
    static void grass(Canvas& canvas);
    static void rock(Canvas& canvas);
};
