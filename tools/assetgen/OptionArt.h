#pragma once

#include "Font.h"
#include "Pen.h"

// The option board's three control-mode pictures, two frames each (the gesture's start and end):
// 1-2 swipe, 3-4 tap to turn, 5-6 the floating d-pad.
class OptionArt {
public:
    static void paint(int frame, Canvas& canvas, const Font& font);
};
