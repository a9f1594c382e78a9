#pragma once

#include "Classes/Games/Point.h"

namespace game::units {

class Snake;

// One straight stretch of the head's path along one axis. The head end is the high end for
// directions 1 and 2 and the low end for 3 and 4; the other one is the old end.
class Trace {
public:
    Trace(Snake* engine, double x, double y, int arrow);

    // Moves the head end to the head.
    void addLength(double headX, double headY);
    // Shortens the stretch by `amount` at its old end.
    void cutLength(double amount);
    Point getLastPos() const;
    // The point `distance` back from the head end.
    Point getMarkPos(double distance) const;

    Snake* engine;
    int arrow;
    double x, y;
    double x0, x1, y0, y1;
    double length = 0;
};

}  // namespace game::units
