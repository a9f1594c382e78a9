#pragma once

#include "Pen.h"

// A cartoon hand pointing its index finger, for the control-mode pictures. Designed with the
// fingertip at (0, 0) and the hand below it.
class HandArt {
public:
    static void hand(const Pen& pen, bool pressing);
};
