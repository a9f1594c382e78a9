#pragma once

#include "Font.h"
#include "Pen.h"

#include <string>

// Bold display lettering: gradient fill, thick outline, drop shadow and a glossy top, the look of
// the titles, headings and button labels.
class Lettering {
public:
    struct Style {
        Color top = Color::rgb(255, 240, 120);
        Color bottom = Color::rgb(255, 150, 20);
        Color line = Color::rgb(70, 34, 10);
        float lineWidth = 8;     // px
        float shadowDrop = 6;    // px straight down
        float gloss = 0.35f;     // opacity of the highlight on the upper half, 0 for none
        float spacing = 0;       // extra px between letters
        float innerLine = 0;     // width of a light line just inside the outline, 0 for none
    };

    // Draws one line centred on `centre`, `pixelHeight` tall, shrunk to `maxWidth` when wider.
    static void draw(const Pen& pen, const Font& font, const std::string& text, Vec2 centre, float pixelHeight,
                     float maxWidth, const Style& style);
};
