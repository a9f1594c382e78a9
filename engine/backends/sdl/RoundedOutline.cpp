/*
 * Builds a rounded box as one closed run of points, clockwise on a screen whose y grows downward,
 * with segments + 1 points for each corner.
 */
#include "sdl/RoundedOutline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::sdl {

std::vector<OutlinePoint> roundedOutline(double left, double top, double right, double bottom, double radius,
                                         int segments) {
    // A radius of 24 in a 40 by 20 box becomes 10, so opposite arcs meet but never cross.
    radius = std::clamp(radius, 0.0, std::min(right - left, bottom - top) / 2);
    const double corners[4][3] = {
        {right - radius, top + radius, 1.5 * std::numbers::pi},  // top right, from straight up
        {right - radius, bottom - radius, 0},        // bottom right, from the right
        {left + radius, bottom - radius, 0.5 * std::numbers::pi},
        {left + radius, top + radius, std::numbers::pi},
    };
    std::vector<OutlinePoint> points;
    points.reserve(4 * (segments + 1));
    for (const auto& corner : corners) {
        for (int i = 0; i <= segments; ++i) {
            // Zero segments gives one point per corner and avoids dividing by zero.
            const double angle = corner[2] + (segments == 0 ? 0 : 0.5 * std::numbers::pi * i / segments);
            points.push_back({corner[0] + radius * std::cos(angle), corner[1] + radius * std::sin(angle)});
        }
    }
    return points;
}

}  // namespace eng::sdl
