#include "IconArt.h"

#include "Pen.h"
#include "SnakeArt.h"

namespace {
// The icon is designed in a 256-unit square.
constexpr float kDesign = 256.0f;
} // namespace

Canvas IconArt::icon(int size) {
    Canvas canvas(size, size);
    const Pen pen(canvas, {0, 0}, static_cast<float>(size) / kDesign);

    // A margin of a few units around the tile, so themes that pack icons tightly keep a gap.
    const Shape tile = shape::box({128, 128}, {116, 116}, 46);
    pen.fillSoft(shape::moved(tile, {0, 5}), Color{0, 0.08f, 0, 0.35f}, 8);
    pen.outlined(tile, paint::linear({128, 12}, Color::rgb(140, 226, 70), {128, 244}, Color::rgb(46, 160, 40)),
                 Color::rgb(24, 90, 24), 5);
    // A soft gloss across the top half of the tile.
    pen.fill(shape::intersect(tile, shape::ellipse({128, 40}, {150, 70})), Color{1, 1, 1, 0.16f});

    // The head, with its tongue out, filling most of the tile.
    const float headScale = 6.3f;
    SnakeArt::head(pen.placed(Vec2{128, 134} - Vec2{16, 17} * headScale, headScale), SnakeArt::Tongue::long_,
                   SnakeArt::Face::alive);
    return canvas;
}
