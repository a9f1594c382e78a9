#pragma once

#include "Pen.h"

// A gold coin with a star, turning half a revolution over the eight frames so the loop is seamless.
class CoinArt {
public:
    static void paint(int frame, Canvas& canvas);
    // The coin turned by `angle` (0 = face on), in its 32-unit square.
    static void coin(const Pen& pen, float angle);
};
