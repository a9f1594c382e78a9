/*
 * Renders the web icons at their pixel sizes and saves them as PNG files under the output
 * directory. The plain icon is taken over from the desktop icon code, while the full-bleed one is
 * painted here: background, highlight, then the head on top.
 */
#include "WebIconArt.h"

#include "IconArt.h"
#include "Pen.h"
#include "SnakeArt.h"

#include <filesystem>
#include <iostream>

namespace {
// Designed in a 256-unit square, like the desktop icon.
constexpr float kDesign = 256.0f;

bool save(const Canvas& canvas, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    if (!canvas.writePng(path.string())) {
        std::cerr << "assetgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}
} // namespace

Canvas WebIconArt::plain(int size) { return IconArt::icon(size); }

Canvas WebIconArt::fullBleed(int size) {
    Canvas canvas(size, size);
    // Coordinates stay in design units at any size: 512 px gives a scale of 2, 180 px about 0.7.
    const Pen pen(canvas, {0, 0}, static_cast<float>(size) / kDesign);
    const Shape square = shape::box({128, 128}, {128, 128});
    pen.fill(square, paint::linear({128, 0}, Color::rgb(140, 226, 70), {128, 256}, Color::rgb(46, 160, 40)));
    pen.fill(shape::intersect(square, shape::ellipse({128, 30}, {170, 80})), Color{1, 1, 1, 0.16f});
    // The safe zone is the circle of 0.4 x the size about the centre: the head stays well inside it.
    const float headScale = 4.6f;
    // Subtracting the scaled (16, 17) brings that point of the head's own coordinates to (128,
    // 132), so its origin lands at (54.4, 53.8).
    SnakeArt::head(pen.placed(Vec2{128, 132} - Vec2{16, 17} * headScale, headScale), SnakeArt::Tongue::long_,
                   SnakeArt::Face::alive);
    return canvas;
}

bool WebIconArt::write(const std::string& outDir) {
    const std::filesystem::path dir = std::filesystem::path(outDir) / "packaging" / "web";
    // The chain stops at the first failed save: later icons are not drawn, earlier ones stay on
    // disk.
    return save(plain(192), dir / "icon-192.png") && save(plain(512), dir / "icon-512.png") &&
           save(fullBleed(512), dir / "icon-maskable-512.png") && save(fullBleed(180), dir / "apple-touch-icon.png");
}
