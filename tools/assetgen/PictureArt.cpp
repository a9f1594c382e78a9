/*
 * Composes two pictures from distance shapes, painted from back to front because later fills cover
 * earlier ones. Each picture creates its canvas at the requested density and draws through a pen,
 * so the coordinates stay in fixed design units whatever the density. Snake, toad and lettering
 * are drawn by their own classes, the creatures through child pens that set position, size and
 * tilt.
 */
#include "PictureArt.h"

#include "FrogArt.h"
#include "Lettering.h"
#include "Pen.h"
#include "SnakeArt.h"

#include <cmath>

Canvas PictureArt::logo(const Font& font, int density) {
    Canvas canvas = Canvas::atDensity(kLogoWidth, kLogoHeight, density);
    const Pen pen(canvas);
    const Color line = Color::rgb(16, 52, 60);

    // Lily pad with a notch, then the pebble mascot sitting on it.
    const Vec2 pad{200, 300};
    // The wedge starts at the pad's centre and reaches 200 units right, past the radius of 170, so
    // the notch opens through the rim.
    const Shape lily = shape::subtract(shape::ellipse(pad, {170, 58}),
                                       shape::polygon({pad, pad + Vec2{200, -30}, pad + Vec2{200, 20}}));
    pen.fillSoft(shape::moved(lily, {0, 12}), Color{0, 0, 0, 0.35f}, 14);
    pen.outlined(lily, paint::linear(pad + Vec2{0, -58}, Color::rgb(120, 220, 90), pad + Vec2{0, 58}, Color::rgb(40, 150, 70)),
                 line, 8);
    // Five veins fan out from the centre, the outer ones ending lower to follow the rim: i = 0
    // ends at {0, -44} from the centre, i = 2 at {120, -28}.
    for (int i = -2; i <= 2; ++i) {
        pen.fill(shape::segment(pad, pad + Vec2{static_cast<float>(i) * 60, -44 + std::abs(static_cast<float>(i)) * 8}, 3),
                 Color::rgb(30, 120, 60, 0.5f));
    }
    const Vec2 pebble{200, 190};
    const Shape stone = shape::ellipse(pebble, {120, 104});
    pen.fillSoft(shape::moved(stone, {0, 14}), Color{0, 0, 0, 0.3f}, 16);
    pen.outlined(stone, paint::radial(pebble + Vec2{-40, -50}, 190, Color::rgb(236, 240, 246), Color::rgb(130, 140, 160)),
                 line, 9);
    pen.fill(shape::ellipse(pebble + Vec2{-46, -58}, {34, 18}), Color{1, 1, 1, 0.7f});
    for (float side : {-1.0f, 1.0f}) {
        // Only the horizontal position is mirrored by `side`. The glint's offset below is the same
        // for both eyes, so both catch light from the upper left like the stone.
        const Vec2 eye = pebble + Vec2{side * 38, -6};
        pen.fill(shape::ellipse(eye, {13, 18}), line);
        pen.fill(shape::circle(eye + Vec2{-4, -7}, 5), Color::rgb(255, 255, 255));
        pen.fillSoft(shape::ellipse(pebble + Vec2{side * 70, 26}, {16, 10}), Color::rgb(255, 120, 150, 0.6f), 10);
    }
    // With y growing downwards, angles between 0 and pi lie below the centre, so this arc curves
    // as a smile.
    pen.fill(shape::arc(pebble + Vec2{0, 8}, 30, kPi * 0.2f, kPi * 0.8f, 9), line);
    // A leaf sprouting on top.
    pen.outlined(shape::ellipse(pebble + Vec2{30, -110}, {34, 15}), Color::rgb(110, 210, 80), line, 6);
    pen.fill(shape::segment(pebble + Vec2{0, -100}, pebble + Vec2{46, -114}, 3), Color::rgb(40, 140, 60));

    Lettering::Style name;
    name.top = Color::rgb(255, 255, 255);
    name.bottom = Color::rgb(200, 236, 255);
    name.line = line;
    name.lineWidth = 12;
    name.shadowDrop = 10;
    name.gloss = 0.0f;
    Lettering::draw(pen, font, "PEBBLE POND", {680, 160}, 130, 620, name);
    // Copying keeps the outline colour, shadow drop and missing gloss in common; a later change to
    // those in `name` reaches both lines.
    Lettering::Style games = name;
    games.top = Color::rgb(140, 230, 110);
    games.bottom = Color::rgb(60, 180, 90);
    games.lineWidth = 9;
    games.spacing = 26;
    Lettering::draw(pen, font, "GAMES", {680, 290}, 80, 420, games);
    return canvas;
}

Canvas PictureArt::fail(int density) {
    Canvas canvas = Canvas::atDensity(kFailWidth, kFailHeight, density);
    const Pen pen(canvas);

    // A patch of meadow, so the blue snake stands out on the blue board.
    const Shape meadow = shape::ellipse({256, 300}, {240, 74});
    pen.fillSoft(shape::moved(meadow, {0, 8}), Color{0, 0, 0, 0.3f}, 12);
    pen.outlined(meadow, paint::linear({256, 226}, Color::rgb(140, 226, 60), {256, 374}, Color::rgb(70, 170, 20)),
                 Color::rgb(30, 90, 20), 5);
    // Ground shadow, then the coiled body from the back forward.
    pen.fillSoft(shape::ellipse({240, 330}, {170, 26}), Color{0, 0.1f, 0, 0.3f}, 16);
    // Counts down so that the far end of the coil (t = 1) is painted first and the front bead (t =
    // 0) last, on top. Towards the front the spiral widens from radii 90 x 40 to 120 x 58 and the
    // beads grow from scale 1.7 to 2.6.
    for (int i = 13; i >= 0; --i) {
        const float t = static_cast<float>(i) / 13.0f;
        const float a = kPi * 0.15f + t * kPi * 1.7f;
        const Vec2 p = Vec2{220, 262} + Vec2{std::cos(a) * (120 - 30 * t), std::sin(a) * (58 - 18 * t)};
        const float s = 2.6f - 0.9f * t;
        // Subtracting the scaled {16, 16} puts that design point on `p` at whatever size the bead
        // has.
        SnakeArt::segment(pen.placed(p - Vec2{16, 16} * s, s));
    }
    // The dizzy head on top, tipped over.
    const float headScale = 6.0f;
    const float tilt = degrees(-18);
    const Vec2 headCentre{190, 160};
    // The offset is rotated as well as scaled, so design point {16, 18} stays on headCentre when
    // the tilt changes.
    SnakeArt::head(pen.placed(headCentre - Vec2{16, 18}.rotated(tilt) * headScale, headScale, tilt), SnakeArt::Tongue::none,
                   SnakeArt::Face::dizzyA);
    // Stars circling the head.
    const Vec2 orbit{170, 56};
    pen.fill(shape::outline(shape::ellipse(orbit, {100, 24}), 4), Color{1, 1, 1, 0.5f});
    // The stars sit at 0.15, 0.77 and 1.39 pi on the same ellipse as the ring, and each is turned
    // by its own orbit angle so that they differ in pose.
    for (int i = 0; i < 3; ++i) {
        const float a = kPi * (0.15f + 0.62f * static_cast<float>(i));
        const Vec2 p = orbit + Vec2{std::cos(a) * 100, std::sin(a) * 24};
        const Shape star = shape::grow(shape::star(p, 20, 9, 5, a), 2);
        pen.outlined(star, paint::linear(p + Vec2{0, -20}, Color::rgb(255, 250, 170), p + Vec2{0, 20}, Color::rgb(255, 190, 20)),
                     Color::rgb(120, 70, 0), 3);
    }
    // The toad that did it, smug at the side.
    FrogArt::creature(pen.placed({346, 170}, 4.8f), FrogArt::Kind::toad, FrogArt::Pose::sit);
    return canvas;
}
