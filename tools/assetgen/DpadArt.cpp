/*
 * Draws the d-pad frames in a 256-unit square centred on (128, 128). Layers go down from back to
 * front, shadows before the bodies they belong to, so the order of the fill calls matters. Other
 * frame numbers leave the canvas untouched.
 */
#include "DpadArt.h"

#include <cmath>

void DpadArt::pad(const Pen& pen, float opacity) {
    const Vec2 c{128, 128};
    const Color navy = Color::rgb(16, 40, 70);
    pen.fill(shape::circle(c, 122), navy.withAlpha(0.28f * opacity));
    pen.fill(shape::outline(shape::circle(c, 118), 6), Color{1, 1, 1, 0.75f * opacity});
    pen.fill(shape::outline(shape::circle(c, 62), 3), Color{1, 1, 1, 0.35f * opacity});
    for (int i = 0; i < 4; ++i) {
        // Quarter turns: i = 0 gives dir (1, 0), so the tip is at (234, 128) and the base lies 24
        // units closer in, 20 to either side.
        const float a = static_cast<float>(i) * kPi / 2;
        const Vec2 dir{std::cos(a), std::sin(a)};
        const Vec2 side = dir.rotated(kPi / 2);
        const Vec2 tip = c + dir * 106;
        const Shape arrow = shape::grow(shape::polygon({tip, tip - dir * 24 + side * 20, tip - dir * 24 - side * 20}), 3);
        pen.fillSoft(shape::moved(arrow, {0, 3}), navy.withAlpha(0.5f * opacity), 4);
        pen.fill(arrow, Color{1, 1, 1, 0.9f * opacity});
    }
}

void DpadArt::cursor(const Pen& pen) {
    const Vec2 c{128, 128};
    pen.fillSoft(shape::circle(c + Vec2{0, 5}, 44), Color::rgb(10, 30, 60, 0.45f), 8);
    pen.outlined(shape::circle(c, 40),
                 paint::radial(c + Vec2{-14, -16}, 60, Color::rgb(255, 255, 255), Color::rgb(150, 200, 240)),
                 Color::rgb(30, 80, 140), 4);
    pen.fill(shape::outline(shape::circle(c, 24), 3), Color::rgb(120, 170, 220, 0.6f));
    pen.fill(shape::ellipse(c + Vec2{-12, -18}, {14, 8}), Color{1, 1, 1, 0.8f});
}

void DpadArt::paint(int frame, Canvas& canvas) {
    const Pen pen(canvas);
    switch (frame) {
    // The offset keeps the shrunken pad centred: 128 - 128 * 0.85 = 19.2, and 19.2 + 128 * 0.85 =
    // 128.
    case 1: pad(pen.placed({128 - 128 * 0.85f, 128 - 128 * 0.85f}, 0.85f), 0.6f); break;
    case 2: pad(pen, 1.0f); break;
    case 3: cursor(pen); break;
    default: break;
    }
}
