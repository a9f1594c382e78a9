/*
 * Draws the heart icon in a 32-unit square, with one routine serving the whole and the cracked
 * heart; the frame number picks size, colours and crack.
 */
#include "HeartArt.h"

void HeartArt::heart(const Pen& pen, float size, Color fill, Color line, bool cracked) {
    const Vec2 c{16, 16.5f};
    Shape body = shape::heart(c, size);
    // Cast from the body before any split, so a cracked heart keeps the shadow of a whole one.
    pen.fillSoft(shape::moved(body, {0.6f, 1.4f}), Color{0, 0, 0, 0.3f}, 2);
    if (cracked) {
        // Split down the middle along a zigzag, the halves nudged apart.
        const Shape left = shape::polygon({{0, 0}, {16.6f, 0}, {15, 11}, {17.6f, 16}, {15.2f, 20}, {16.6f, 32}, {0, 32}});
        // Shrinking the cutter for one half and growing it for the other opens a gap of 1.2 units
        // across the crack; the moves add 2.6 sideways. The zigzag has fixed coordinates and does
        // not scale with size.
        const Shape halfL = shape::moved(shape::intersect(body, shape::grow(left, -0.6f)), {-1.3f, 0.4f});
        const Shape halfR = shape::moved(shape::subtract(body, shape::grow(left, 0.6f)), {1.3f, -0.2f});
        body = shape::unite(halfL, halfR);
    }
    pen.outlined(body, paint::linear(c + Vec2{0, -size * 0.4f}, fill.lighter(0.25f), c + Vec2{0, size * 0.45f}, fill.darker(0.25f)),
                 line, 1.3f);
    // Clipped to the body, so the highlight cannot spill into the crack.
    pen.fill(shape::intersect(body, shape::ellipse(c + Vec2{-size * 0.2f, -size * 0.2f}, Vec2{size * 0.13f, size * 0.08f})),
             Color{1, 1, 1, 0.75f});
}

void HeartArt::paint(int frame, Canvas& canvas) {
    const Pen pen(canvas);
    switch (frame) {
    case 1: heart(pen, 24, Color::rgb(240, 40, 70), Color::rgb(100, 10, 30), false); break;
    case 2: heart(pen, 27, Color::rgb(255, 70, 100), Color::rgb(100, 10, 30), false); break;
    case 3: heart(pen, 24, Color::rgb(120, 90, 160), Color::rgb(40, 20, 70), true); break;
    default: break;
    }
}
