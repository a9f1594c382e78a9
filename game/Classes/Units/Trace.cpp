/*
 * Stores one straight stretch of path as bounds, with arrow telling which end is the head's.
 * addLength moves that end, cutLength moves the other, and getMarkPos measures back from the
 * head's.
 */
#include "Classes/Units/Trace.h"

namespace game::units {

Trace::Trace(Snake* engine, double x, double y, int arrow)
    : engine(engine), arrow(arrow), x(x), y(y), x0(x), x1(x), y0(y), y1(y) {}

// Length is recomputed from the bounds, so it stays right after earlier cuts.
void Trace::addLength(double headX, double headY) {
    switch (arrow) {
        case 1: x1 = headX; length = x1 - x0; break;
        case 2: y1 = headY; length = y1 - y0; break;
        case 3: x0 = headX; length = x1 - x0; break;
        case 4: y0 = headY; length = y1 - y0; break;
        default: break;
    }
}

// For arrow 1 spanning 100 to 140, cutting 12 moves x0 to 112 and leaves length 28.
void Trace::cutLength(double amount) {
    length -= amount;
    switch (arrow) {
        case 1: x0 += amount; break;
        case 2: y0 += amount; break;
        case 3: x1 -= amount; break;
        case 4: y1 -= amount; break;
        default: break;
    }
}

Point Trace::getLastPos() const {
    switch (arrow) {
        case 1: return {x0, y};
        case 2: return {x, y0};
        case 3: return {x1, y};
        case 4: return {x, y1};
        default: return {x, y};
    }
}

Point Trace::getMarkPos(double distance) const {
    switch (arrow) {
        case 1: return {x1 - distance, y};
        case 2: return {x, y1 - distance};
        case 3: return {x0 + distance, y};
        case 4: return {x, y0 + distance};
        default: return {x, y};
    }
}

}  // namespace game::units
