#pragma once

#include "Pen.h"

// The floating d-pad: frame 1 the pad popping up, frame 2 the pad at rest, frame 3 the thumb cursor.
class DpadArt {
public:
    static void paint(int frame, Canvas& canvas);
    // The pad in a 256-unit square; `opacity` fades it.
    static void pad(const Pen& pen, float opacity);
    static void cursor(const Pen& pen);
};
