#pragma once

#include "Pen.h"

// A burst that flares up white-hot, swells into orange flame and thins into smoke over ten frames.
class FireArt {
public:
    static void paint(int frame, Canvas& canvas);
};
