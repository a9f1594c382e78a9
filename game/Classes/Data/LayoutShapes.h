#pragma once

namespace game {

// The four rectangle shapes the layout hands out, with their fields in the documented order.
// Every value is in canvas units and unrounded.

// Centre, size and the four edges.
struct LayoutRect {
    double x = 0, y = 0, width = 0, height = 0;
    double left = 0, top = 0, right = 0, bottom = 0;

    static LayoutRect centred(double x, double y, double width, double height) {
        return {x, y, width, height, x - width / 2, y - height / 2, x + width / 2, y + height / 2};
    }
};

// Centre and size.
struct LayoutBox {
    double x = 0, y = 0, width = 0, height = 0;
};

// Centre, size, corner radius and stroke width.
struct StyledBox {
    double x = 0, y = 0, width = 0, height = 0, radius = 0, stroke = 0;
};

// Centre and size of a square.
struct Anchor {
    double x = 0, y = 0, size = 0;
};

}  // namespace game
