/*
 * Paints the meadow tiles on a 32-unit square. Each valid frame first gets the same grass, made of
 * noise and blades that wrap at the tile's edges so that neighbouring tiles join without a seam.
 * The frame number then picks a decoration to go on top. Decorations are not wrapped, so they have
 * to stay clear of the edges, or they would be cut off there.
 */
#include "TileArt.h"

#include "Pen.h"
#include "Random.h"

#include <array>
#include <cmath>

namespace {

constexpr int kSize = 32;

// Value noise on a lattice that wraps at the tile edge, smooth between lattice points.
float periodicNoise(float x, float y, int cells, std::uint64_t seed) {
    // The width of a lattice cell: 4 cells give patches of 8 units, 8 cells patches of 4. `cells`
    // has to divide the tile into whole cells for the pattern to wrap.
    const float cell = static_cast<float>(kSize) / static_cast<float>(cells);
    const float gx = x / cell;
    const float gy = y / cell;
    const int ix = static_cast<int>(std::floor(gx));
    const int iy = static_cast<int>(std::floor(gy));
    // The value at a lattice point, with the index wrapped: for 4 cells, 4 becomes 0 and -1
    // becomes 3. The extra addition is needed because % keeps the sign of a negative number.
    auto lattice = [&](int i, int j) {
        const int wi = ((i % cells) + cells) % cells;
        const int wj = ((j % cells) + cells) % cells;
        // A fresh generator per point makes the value depend only on the seed and the point, so
        // neighbouring cells agree on their shared corners without a table. The factor 1000 keeps
        // the ranges of two seeds apart as long as there are at most 1000 points; 8 cells use 64.
        Random r(seed * 1000 + static_cast<std::uint64_t>(wj * cells + wi));
        return r.unit();
    };
    // The curve is flat at 0 and 1, so the noise shows no creases along the lattice lines.
    auto smooth = [](float t) { return t * t * (3 - 2 * t); };
    const float tx = smooth(gx - static_cast<float>(ix));
    const float ty = smooth(gy - static_cast<float>(iy));
    // Blends along x on the upper and lower edge of the cell, then along y between the two.
    const float top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
    const float bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

const Color kGrassDark = Color::rgb(86, 178, 14);
const Color kGrassLight = Color::rgb(116, 212, 28);
const Color kBlade = Color::rgb(70, 150, 20);
const Color kBladeLight = Color::rgb(150, 230, 70);

// Draws a shape at its place and again one tile over in each direction, so it wraps.
void wrapped(const Pen& pen, const Shape& s, Color c) {
    // Nine copies in all. A blade that leaves the top at y -1 comes back at y 31 through the copy
    // with dy 1. Shapes must be smaller than a tile: a larger one would overlap its own copies,
    // and a translucent colour would then show darker there.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            pen.fill(shape::moved(s, Vec2{static_cast<float>(dx * kSize), static_cast<float>(dy * kSize)}), c);
        }
    }
}

void tuft(const Pen& pen, Vec2 base, float height, Color c) {
    for (int i = -1; i <= 1; ++i) {
        // Up is negative y. The middle blade is the tallest: for a height of 5 the outer two rise
        // 3.8 and lean out by 2.2.
        const Vec2 tip = base + Vec2{static_cast<float>(i) * 2.2f, -height + std::abs(static_cast<float>(i)) * 1.2f};
        pen.fill(shape::segment(base, tip, 0.55f), c);
    }
}

void flower(const Pen& pen, Vec2 centre, Color petal, Color heart) {
    pen.fillSoft(shape::circle(centre + Vec2{0.4f, 0.8f}, 2.6f), Color{0, 0.2f, 0, 0.25f}, 1.5f);
    for (int i = 0; i < 5; ++i) {
        // Five petals 72 degrees apart; the quarter turn back points the first one straight up.
        const float a = static_cast<float>(i) * 2 * kPi / 5 - kPi / 2;
        pen.fill(shape::circle(centre + Vec2{std::cos(a), std::sin(a)} * 1.5f, 1.2f), petal);
    }
    pen.fill(shape::circle(centre, 0.9f), heart);
}

void clover(const Pen& pen, Vec2 centre) {
    const Color leaf = Color::rgb(60, 150, 30);
    for (int i = 0; i < 3; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / 3 - kPi / 2;
        const Vec2 c = centre + Vec2{std::cos(a), std::sin(a)} * 1.5f;
        // Each leaf is finished with its highlight before the next is drawn, so a later leaf may
        // cover part of an earlier highlight.
        pen.fill(shape::circle(c, 1.6f), leaf);
        pen.fill(shape::circle(c + Vec2{-0.4f, -0.4f}, 0.6f), leaf.lighter(0.3f));
    }
}

void pebble(const Pen& pen, Vec2 centre, Vec2 radii) {
    pen.fillSoft(shape::ellipse(centre + Vec2{0.3f, 0.8f}, radii), Color{0, 0.15f, 0, 0.35f}, 1.2f);
    // The gradient runs from the pebble's top edge to its bottom edge, so it fits any radii.
    pen.fill(shape::ellipse(centre, radii), paint::linear(centre - Vec2{0, radii.y}, Color::rgb(225, 220, 205),
                                                         centre + Vec2{0, radii.y}, Color::rgb(160, 150, 140)));
}

} // namespace

void TileArt::grass(Canvas& canvas) {
    Pen pen(canvas);
    pen.fill(shape::box({16, 16}, {16, 16}), [](Vec2 p) {
        // Broad patches with finer ones over them. The weights add up to 1, so the mix stays
        // within the range of the noise itself, and separate seeds keep the two layers from
        // following each other.
        const float n = 0.6f * periodicNoise(p.x, p.y, 4, 11) + 0.4f * periodicNoise(p.x, p.y, 8, 12);
        return kGrassDark.mix(kGrassLight, n);
    });
    // Short blades all over, the same on every tile so the texture runs on across tiles.
    Random random(7);
    for (int i = 0; i < 22; ++i) {
        // The braces fix the order of the two draws, x before y; plain function arguments could be
        // evaluated in either order. All blades share one random sequence, so an extra draw in
        // this loop changes every blade after it.
        const Vec2 base{random.range(0, kSize), random.range(0, kSize)};
        const Vec2 tip = base + Vec2{random.range(-1.2f, 1.2f), -random.range(1.8f, 3.2f)};
        const bool light = random.unit() < 0.35f;
        wrapped(pen, shape::segment(base, tip, 0.45f), (light ? kBladeLight : kBlade).withAlpha(0.7f));
    }
}

void TileArt::rock(Canvas& canvas) {
    Pen pen(canvas);
    // Kept two pixels clear of the edges with its shadow, so the tile's border stays plain grass.
    const std::vector<Vec2> outlinePoints{{5.5f, 20}, {7, 10.5f}, {13, 5}, {21, 5.5f}, {26.5f, 11}, {27, 20}, {22, 25}, {10, 25}};
    const Shape body = shape::grow(shape::polygon(outlinePoints), 1.5f);
    pen.fillSoft(shape::moved(body, {1, 1.5f}), Color{0.05f, 0.15f, 0, 0.55f}, 2);
    pen.outlined(body, paint::linear({10, 6}, Color::rgb(176, 178, 186), {22, 28}, Color::rgb(104, 104, 118)),
                 Color::rgb(52, 50, 62), 1.3f);
    // Lit top facet and a darker base give the boulder its volume.
    const Shape top = shape::intersect(body, shape::grow(shape::polygon({{8, 12}, {13, 7}, {21, 7.5f}, {25, 12.5f}, {18, 15}, {11, 15.5f}}), 0.8f));
    pen.fill(top, Color::rgb(205, 207, 214));
    // The box is wider and deeper than the rock on purpose; the cut leaves a dark band that
    // follows the rock's lower edge.
    const Shape base = shape::intersect(body, shape::box({16, 26}, {14, 3.5f}));
    pen.fill(base, Color::rgb(84, 82, 96));
    pen.fill(shape::path({{17, 16}, {19.5f, 19}, {18.5f, 22}, {21, 25}}, 0.5f), Color::rgb(70, 68, 80));
    pen.fill(shape::circle({11.5f, 10.5f}, 1.3f), Color{1, 1, 1, 0.75f});
    // A dab of moss ties the rock to the meadow.
    pen.fill(shape::intersect(body, shape::ellipse({9, 21}, {3.5f, 2.5f})), Color::rgb(96, 170, 40));
    // A smaller, lighter patch on the upper part of the moss makes it look rounded.
    pen.fill(shape::intersect(body, shape::ellipse({8.5f, 20}, {2, 1.2f})), Color::rgb(130, 200, 60));
}

void TileArt::paint(int frame, Canvas& canvas) {
    // Checked before the grass is drawn, so a frame outside 1 to 8 leaves the canvas untouched
    // instead of turning it into plain meadow.
    if (frame < 1 || frame > 8) {
        return;
    }
    grass(canvas);
    Pen pen(canvas);
    switch (frame) {
    case 1: // plain meadow
        break;
    case 2: // tall tufts
        tuft(pen, {9, 14}, 5, Color::rgb(62, 140, 16));
        tuft(pen, {22, 24}, 5.5f, Color::rgb(62, 140, 16));
        tuft(pen, {23, 9}, 4, Color::rgb(80, 160, 20));
        break;
    case 3: // white daisies
        flower(pen, {10, 11}, Color::rgb(255, 255, 250), Color::rgb(255, 200, 40));
        flower(pen, {21, 20}, Color::rgb(255, 255, 250), Color::rgb(255, 200, 40));
        break;
    case 4: // clover patch
        clover(pen, {11, 20});
        clover(pen, {19, 12});
        clover(pen, {22, 22});
        break;
    // This constant must not equal another case label, or the switch will not compile; 5 is the
    // one number within the guard's range that the others leave free.
    case kRockFrame:
        rock(canvas);
        break;
    case 6: // buttercups
        flower(pen, {12, 21}, Color::rgb(255, 214, 40), Color::rgb(255, 140, 20));
        flower(pen, {21, 10}, Color::rgb(255, 214, 40), Color::rgb(255, 140, 20));
        tuft(pen, {9, 10}, 3.5f, Color::rgb(70, 150, 20));
        break;
    case 7: // pebbles
        pebble(pen, {11, 13}, {2.6f, 1.8f});
        pebble(pen, {20, 21}, {2, 1.5f});
        pebble(pen, {15.5f, 23}, {1.4f, 1.1f});
        break;
    // The braces are needed because `patch` is declared here: without them the jump to `default`
    // would skip its initialisation, which C++ does not allow.
    case 8: { // a bare patch of earth
        const Shape patch = shape::ellipse({16, 17}, {8, 5.5f});
        // The wide, blurred ellipse fades the earth into the grass; the smaller one on top forms
        // the lighter middle. Both are slightly translucent, so some green shows through.
        pen.fillSoft(patch, Color::rgb(150, 110, 60, 0.9f), 3);
        pen.fill(shape::ellipse({16, 17}, {6, 3.8f}), Color::rgb(170, 128, 74, 0.8f));
        pen.fill(shape::circle({13, 16}, 0.8f), Color::rgb(120, 88, 50));
        pen.fill(shape::circle({19, 18.5f}, 0.6f), Color::rgb(120, 88, 50));
        tuft(pen, {10, 14}, 3, Color::rgb(70, 150, 20));
        break;
    }
    default:
        break;
    }
}
