#pragma once

namespace game {

// A point of the canvas, in canvas units.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

}  // namespace game
