/*
 * Paints one round button per call. The frame number selects a colour and an icon function, face()
 * draws shadow, rim and disc, and then runs the icon on a pen shifted along with the disc.
 * Everything is laid out in a 128-unit square, y pointing down, around a disc centred at (64, 62).
 * Most icons merge their parts into one shape and leave shadow and white fill to iconShape; adIcon
 * also needs a font and a flag, so lambdas wrap it to fit the Icon signature.
 */
#include "ButtonArt.h"

#include "Lettering.h"

#include <cmath>
#include <functional>

namespace {

const Color kIcon = Color::rgb(255, 255, 255);
const Color kLine = Color::rgb(20, 30, 60);

using Icon = std::function<void(const Pen&)>;

// A white icon with a soft dark drop, drawn in the face's 128-unit square.
void iconShape(const Pen& pen, const Shape& s) {
    // The shadow is grown by 1 and dropped by 4 units, and must come first so that the white shape
    // covers its upper part.
    pen.fillSoft(shape::moved(shape::grow(s, 1), {0, 4}), Color{0, 0, 0, 0.3f}, 4);
    pen.fill(s, kIcon);
}

// The box spans x 34 to 54 and the cone starts at x 46, so the two overlap and the union has no
// seam. Growing the cone by 2 rounds its corners.
Shape speaker() {
    return shape::unite(shape::box({44, 64}, {10, 12}, 3), shape::grow(shape::polygon({{46, 60}, {68, 40}, {68, 88}, {46, 68}}), 2));
}

void soundOn(const Pen& pen) {
    iconShape(pen, shape::unite({speaker(), shape::arc({66, 64}, 14, -kPi / 4, kPi / 4, 6),
                                 shape::arc({66, 64}, 26, -kPi / 4, kPi / 4, 6)}));
}

void soundOff(const Pen& pen) {
    iconShape(pen, shape::unite({speaker(), shape::segment({78, 52}, {96, 76}, 4.5f), shape::segment({96, 52}, {78, 76}, 4.5f)}));
}

void pauseIcon(const Pen& pen) {
    iconShape(pen, shape::unite(shape::box({50, 64}, {8, 24}, 4), shape::box({78, 64}, {8, 24}, 4)));
}

void yesIcon(const Pen& pen) { iconShape(pen, shape::path({{40, 64}, {56, 80}, {88, 46}}, 8)); }

void noIcon(const Pen& pen) {
    iconShape(pen, shape::unite(shape::segment({44, 44}, {84, 84}, 8), shape::segment({84, 44}, {44, 84}, 8)));
}

void reviewIcon(const Pen& pen) { iconShape(pen, shape::grow(shape::star({64, 66}, 32, 14, 5), 3)); }

void optionIcon(const Pen& pen) {
    // A gear: teeth around a ring.
    std::vector<Shape> teeth;
    for (int i = 0; i < 8; ++i) {
        // Teeth stand 45 degrees apart. Each begins 22 units from the centre, inside the disc of
        // radius 25 added below, so no gap opens at its root; tooth 0 runs from (86, 64) to (95,
        // 64).
        const float a = static_cast<float>(i) * kPi / 4;
        const Vec2 d{std::cos(a), std::sin(a)};
        teeth.push_back(shape::segment(Vec2{64, 64} + d * 22, Vec2{64, 64} + d * 31, 6.5f));
    }
    teeth.push_back(shape::circle({64, 64}, 25));
    // The hole is cut after the union; cut from the disc alone, it could be covered again by
    // another part.
    iconShape(pen, shape::subtract(shape::unite(std::move(teeth)), shape::circle({64, 64}, 10)));
}

void adIcon(const Pen& pen, const Font& font, bool on) {
    Lettering::Style style;
    style.top = kIcon;
    style.bottom = kIcon;
    // No outline and no gloss, so the letters match the plain white icons; the drop of 4 equals
    // the one in iconShape.
    style.line = Color{0, 0, 0, 0};
    style.lineWidth = 0;
    style.shadowDrop = 4;
    style.gloss = 0;
    Lettering::draw(pen, font, "AD", {58, 62}, 50, 64, style);
    // A small badge: a tick when personalised ads are allowed, a bar when they are not.
    const Vec2 badge{88, 86};
    pen.fillSoft(shape::circle(badge + Vec2{0, 3}, 17), Color{0, 0, 0, 0.3f}, 4);
    pen.outlined(shape::circle(badge, 15), on ? Color::rgb(60, 200, 90) : Color::rgb(230, 70, 70), kIcon, 3);
    if (on) {
        pen.fill(shape::path({badge + Vec2{-7, 0}, badge + Vec2{-2, 5}, badge + Vec2{7, -5}}, 3), kIcon);
    } else {
        pen.fill(shape::segment(badge + Vec2{-7, 0}, badge + Vec2{7, 0}, 3), kIcon);
    }
}

void face(const Pen& pen, Color base, bool pressed, const Icon& icon) {
    const Vec2 c{64, 62};
    const float radius = 52;
    // Pressing moves the disc centre from y 62 to 67 while the rim stays at 68, so the visible rim
    // shrinks from 6 units to 1.
    const float press = pressed ? 5.0f : 0.0f;
    const Color body = pressed ? base.darker(0.15f) : base;
    pen.fillSoft(shape::circle(c + Vec2{0, 8}, radius + 4), Color{0, 0, 0, 0.35f}, 6);
    // The rim below the face shows how far the button stands out; a pressed button sinks into it.
    pen.fill(shape::circle(c + Vec2{0, 6}, radius + 4), kLine);
    // Uses base rather than body, so the rim keeps the same colour in both states.
    pen.fill(shape::circle(c + Vec2{0, 6}, radius), base.darker(0.35f));
    const Vec2 top = c + Vec2{0, press};
    pen.fill(shape::circle(top, radius + 4), kLine);
    pen.fill(shape::circle(top, radius), paint::linear(top + Vec2{0, -radius}, body.lighter(0.3f), top + Vec2{0, radius}, body.darker(0.1f)));
    pen.fill(shape::outline(shape::circle(top, radius - 5), 2.5f), Color{1, 1, 1, 0.2f});
    if (!pressed) {
        // The ellipse reaches from 46 to 10 units above the centre. 46 is also the radius of the
        // clipping circle, which trims the ellipse's upper shoulders to follow the disc.
        pen.fill(shape::intersect(shape::circle(top, radius - 6), shape::ellipse(top + Vec2{0, -28}, {36, 18})),
                 Color{1, 1, 1, 0.28f});
    }
    icon(pen.placed({0, press}));
}

} // namespace

void ButtonArt::paint(int frame, Canvas& canvas, const Font& font) {
    // Frame 43 becomes face 11 pressed, while frame 32 still counts as unpressed. Numbers without
    // a case leave the canvas untouched.
    const bool pressed = frame > 32;
    const int faceNumber = pressed ? frame - 32 : frame;
    const Pen pen(canvas);
    const Color green = Color::rgb(60, 196, 90);
    const Color red = Color::rgb(236, 72, 72);
    const Color grey = Color::rgb(140, 150, 168);
    switch (faceNumber) {
    case 1: face(pen, grey, pressed, soundOff); break;
    case 2: face(pen, green, pressed, soundOn); break;
    case 6: face(pen, Color::rgb(255, 176, 30), pressed, reviewIcon); break;
    case 9: face(pen, Color::rgb(50, 150, 240), pressed, [&](const Pen& p) { adIcon(p, font, true); }); break;
    case 10: face(pen, grey, pressed, [&](const Pen& p) { adIcon(p, font, false); }); break;
    case 11: face(pen, green, pressed, yesIcon); break;
    case 12: face(pen, red, pressed, noIcon); break;
    case 13: face(pen, Color::rgb(156, 96, 230), pressed, optionIcon); break;
    case 18: face(pen, Color::rgb(255, 150, 40), pressed, pauseIcon); break;
    default: break;
    }
}
