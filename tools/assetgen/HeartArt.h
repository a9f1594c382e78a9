#pragma once

#include "Pen.h"

// Heart meter icon: frames 1 and 2 a red heart beating, frame 3 the cracked heart an "arrow"
// creature sends off.
class HeartArt {
public:
    static void paint(int frame, Canvas& canvas);
    static void heart(const Pen& pen, float size, Color fill, Color line, bool cracked);
};
