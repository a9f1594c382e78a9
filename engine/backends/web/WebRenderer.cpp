/*
 * Turns each draw call into a flat block of doubles and passes it to the page's script, which
 * paints it. Every block opens with the same six-number map from the object's local box to device
 * pixels, built from the current letterbox. Calls that would show nothing return before reaching
 * the script. Loading goes the same way: the script returns an id, which later image draws and the
 * release name.
 */
#include "web/WebRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "WebJs.h"
#include "engine/HiResImages.h"
#include "web/CanvasDensity.h"

namespace eng::web {
namespace {

// Writes into `p` the affine map from a draw call's local box (0..width, 0..height) to device pixels:
// anchor, then the object's world transform, then the canvas letterbox.
void boxToPixels(const DrawCommon& draw, double width, double height, const Letterbox& box, double* p) {
    // With scale 2, no rotation, width 100, anchorX 0.5, tx 320 and offsetX 10, ox is -50 and p[4]
    // is 2 * (320 - 50) + 10 = 550. The box's middle then lands at 650, exactly where tx itself
    // maps.
    const Transform& t = draw.world;
    const double s = box.scale;
    const double ox = -draw.anchorX * width, oy = -draw.anchorY * height;
    p[0] = s * t.a;
    p[1] = s * t.b;
    p[2] = s * t.c;
    p[3] = s * t.d;
    p[4] = s * (t.a * ox + t.c * oy + t.tx) + box.offsetX;
    p[5] = s * (t.b * ox + t.d * oy + t.ty) + box.offsetY;
}

void putColor(double* p, const Color& c) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

}  // namespace

WebRenderer::WebRenderer(int pixelWidth, int pixelHeight, Insets safeInsets)
    : pixelWidth_(pixelWidth), insets_(safeInsets), letterbox_(Letterbox::fit(pixelWidth, pixelHeight, safeInsets)) {}

void WebRenderer::resize(int pixelWidth, int pixelHeight) {
    // Measured against the starting width, which is never updated, so rounding does not build up
    // over many resizes: an inset of 40 becomes 20 at half the width and 40 again at full width.
    const double ratio = static_cast<double>(pixelWidth) / std::max(1, pixelWidth_);
    const auto scaled = [ratio](int inset) { return static_cast<int>(std::lround(inset * ratio)); };
    const Insets insets{scaled(insets_.top), scaled(insets_.bottom), scaled(insets_.left), scaled(insets_.right)};
    // Assigned in place because WebInput holds a reference to this letterbox and so maps touches
    // with the new fit at once.
    letterbox_ = Letterbox::fit(pixelWidth, pixelHeight, insets);
}

Texture WebRenderer::loadTexture(const std::string& path) { return loadTextureDrawnAt(path, letterbox_.scale); }

Texture WebRenderer::loadTextureDrawnAt(const std::string& path, double drawnPixelsPerUnit) {
    int size[2] = {0, 0};
    const double scale = CanvasDensity::decodeScale(drawnPixelsPerUnit, HiResImages::densityOf(path));
    const int id = snakeweb_load_image(path.c_str(), size, scale);
    // A failed load keeps its path but has id 0, which releaseTexture() ignores.
    if (id == 0) return {0, 0, 0, path};
    return {id, size[0], size[1], path};
}

void WebRenderer::releaseTexture(int id) {
    if (id > 0) snakeweb_release_image(id);
}

int WebRenderer::picturesDecoding() const { return snakeweb_images_decoding(); }

void WebRenderer::measureText(const TextStyle& style, float& width, float& height) {
    double box[2] = {0, 0};
    snakeweb_measure_text(style.text.c_str(), style.font.c_str(), style.fontSize, style.wrapWidth, box);
    width = static_cast<float>(box[0]);
    height = static_cast<float>(box[1]);
}

void WebRenderer::beginFrame() {
    const Color& band = Letterbox::kBandColour;
    // Clamped before scaling, so 1.2 gives 255 rather than overflowing the channel; 0.5 gives 128.
    const auto channel = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    snakeweb_begin_frame(letterbox_.columnLeft, letterbox_.columnWidth, channel(band.r), channel(band.g),
                         channel(band.b));
}

void WebRenderer::endFrame() { snakeweb_end_frame(); }

void WebRenderer::drawRect(const RectDraw& draw) {
    if (draw.alpha <= 0 || draw.width <= 0 || draw.height <= 0) return;
    // The script reads these slots by position, so the order and size must change on both sides
    // together. Each colour takes four slots: fill 10 to 13, stroke 14 to 17.
    std::array<double, 20> p{};
    boxToPixels(draw, draw.width, draw.height, letterbox_, p.data());
    p[6] = draw.width;
    p[7] = draw.height;
    p[8] = draw.cornerRadius;
    p[9] = draw.strokeWidth;
    putColor(&p[10], draw.fill);
    putColor(&p[14], draw.stroke);
    p[18] = draw.alpha;
    p[19] = draw.brightness;
    snakeweb_draw_rect(p.data());
}

void WebRenderer::drawImage(const ImageDraw& draw) {
    if (draw.alpha <= 0 || draw.tint.a <= 0) return;
    const bool loaded = draw.texture && draw.texture->isLoaded();
    FrameRect source = draw.source;
    double width = draw.width, height = draw.height;
    // An empty source rectangle on frame 0 means the whole picture.
    if (loaded && (source.w <= 0 || source.h <= 0)) {
        if (draw.frame != 0) return;  // a sheet frame that does not exist shows nothing
        source = {0, 0, draw.texture->pixelWidth(), draw.texture->pixelHeight()};
    }
    if (!loaded && (width <= 0 || height <= 0)) {
        // A picture that never loaded has no size of its own; show the placeholder at a size one notices.
        width = height = 32;
    }
    std::array<double, 18> p{};
    // Must follow the fallback size above, since the anchor offset depends on it: a 32-wide
    // placeholder with anchorX 0.5 starts 16 units left of its position.
    boxToPixels(draw, width, height, letterbox_, p.data());
    p[6] = width;
    p[7] = height;
    p[8] = source.x;
    p[9] = source.y;
    p[10] = source.w;
    p[11] = source.h;
    putColor(&p[12], draw.tint);
    p[16] = draw.alpha;
    p[17] = draw.brightness;
    snakeweb_draw_image(loaded ? draw.texture->id : 0, p.data());
}

void WebRenderer::drawText(const TextDraw& draw) {
    if (draw.alpha <= 0 || !draw.style) return;
    const TextStyle& style = *draw.style;
    std::array<double, 26> p{};
    boxToPixels(draw, draw.width, draw.height, letterbox_, p.data());
    p[6] = draw.width;
    p[7] = draw.height;
    p[8] = style.fontSize;
    p[9] = style.wrapWidth;
    // Left is 0, right is 2, and any other alignment is sent as 1.
    p[10] = style.align == TextAlign::Left ? 0 : style.align == TextAlign::Right ? 2 : 1;
    putColor(&p[11], style.fill);
    p[15] = style.embossed ? 1 : 0;
    putColor(&p[16], style.highlight);
    putColor(&p[20], style.shadow);
    p[24] = draw.alpha;
    p[25] = draw.brightness;
    snakeweb_draw_text(style.text.c_str(), style.font.c_str(), p.data());
}

}  // namespace eng::web
