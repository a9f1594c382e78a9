#pragma once

#include "Font.h"
#include "Pen.h"

// Round candy buttons, 128 px: faces in frames 1-32, their pressed looks 32 frames on. The faces in
// use: 1 sound off, 2 sound on, 6 review, 9 consent on, 10 consent off, 11 yes, 12 no / close,
// 13 option, 18 pause.
class ButtonArt {
public:
    static void paint(int frame, Canvas& canvas, const Font& font);
};
