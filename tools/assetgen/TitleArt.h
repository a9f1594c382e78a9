#pragma once

#include "Font.h"
#include "Pen.h"

// The title sheet, 512 x 256 frames: the game's name in Korean (1, 3) and English (2, 4), one
// line per frame; the continue board's heading (5), the pause heading (7) and the blinking
// "NEW" record badge (6, 8).
class TitleArt {
public:
    static void paint(int frame, Canvas& canvas, const Font& font);
};
