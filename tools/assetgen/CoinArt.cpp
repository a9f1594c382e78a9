/*
 * Draws a turning coin out of flat ellipses: the cosine of the angle sets the width of the face
 * and the sine sets how far the edge shows beside it. paint turns frames 1 to 8 into steps of an
 * eighth of a half turn and ignores other numbers. Layers go from shadow and edge up to star and
 * glint, so their order matters.
 */
#include "CoinArt.h"

#include <algorithm>
#include <cmath>

void CoinArt::coin(const Pen& pen, float angle) {
    const Vec2 c{16, 16};
    const float radius = 13.0f;
    const float squeeze = std::cos(angle);
    // Edge-on the cosine is 0; the floor keeps a sliver 0.06 * 13 = 0.78 units to each side.
    const float face = std::max(std::abs(squeeze), 0.06f) * radius;
    const float depth = 2.6f * std::sin(angle); // the rim shows on the side turned away
    const Color line = Color::rgb(120, 70, 0);
    const Color rim = Color::rgb(214, 140, 10);

    Shape edge = shape::ellipse(c, {face, radius});
    for (int i = 1; i <= 6; ++i) {
        // Shifted copies fill the sweep between back and front. Edge-on they lie about 0.43 units
        // apart, closer than their half-width, so they merge.
        edge = shape::unite(edge, shape::ellipse(c + Vec2{depth * static_cast<float>(i) / 6.0f, 0}, {face, radius}));
    }
    pen.fillSoft(shape::moved(edge, {0.6f, 1.4f}), Color{0, 0, 0, 0.3f}, 2);
    pen.outlined(edge, rim, line, 1.2f);
    const Shape front = shape::ellipse(c, {face, radius});
    pen.fill(front, paint::linear(c + Vec2{-radius, -radius}, Color::rgb(255, 240, 130), c + Vec2{radius, radius},
                                  Color::rgb(240, 170, 20)));
    pen.fill(shape::outline(shape::ellipse(c, {face * 0.74f, radius * 0.74f}), 1.0f), Color::rgb(200, 130, 10));
    // The star is squeezed with the coin face.
    std::vector<Vec2> star;
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = (i % 2 == 0) ? 6.6f : 2.8f;
        star.push_back(c + Vec2{std::cos(a) * r * std::abs(squeeze), std::sin(a) * r + 0.3f});
    }
    // Of the eight frames only frame 5, seen edge-on, drops the star; frames 4 and 6 still have a
    // squeeze of about 0.38.
    if (std::abs(squeeze) > 0.2f) {
        const Shape mark = shape::polygon(star);
        pen.fill(shape::moved(mark, {0.5f, 0.7f}), Color::rgb(190, 120, 0));
        pen.fill(mark, Color::rgb(255, 250, 200));
    }
    pen.fill(shape::intersect(front, shape::ellipse(c + Vec2{-face * 0.35f, -radius * 0.5f}, {face * 0.35f, radius * 0.22f})),
             Color{1, 1, 1, 0.55f});
}

void CoinArt::paint(int frame, Canvas& canvas) {
    if (frame < 1 || frame > 8) {
        return;
    }
    // Frame 8 stops at 7/8 of the half turn, since a full half turn would look the same as frame
    // 1.
    coin(Pen(canvas), static_cast<float>(frame - 1) * kPi / 8.0f);
}
