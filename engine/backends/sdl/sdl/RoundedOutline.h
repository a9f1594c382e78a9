#pragma once

#include <vector>

namespace eng::sdl {

struct OutlinePoint {
    double x, y;
};

// Outline of a rounded box, clockwise on screen, `segments` steps per corner (0 for square corners).
// Every outline made with the same `segments` has the same number of points, so two of them can be
// joined into a stroke ring point by point.
std::vector<OutlinePoint> roundedOutline(double left, double top, double right, double bottom, double radius,
                                         int segments);

}  // namespace eng::sdl
