/*
 * Software drawing on a float image whose colours are stored already multiplied by alpha. Shapes
 * are functions giving a distance for a pixel centre, which the fills turn into coverage and mix
 * in through one blend step; whole canvases are composited with the same "over" arithmetic, either
 * pixel for pixel or resampled. Straight colour comes back only on the way out, when a pixel is
 * read or the image is turned into bytes for a PNG.
 */
#include "Canvas.h"

#include "PngFile.h"

#include <algorithm>
#include <cmath>

// Pixels start at zero, which is fully transparent. The sizes are widened before they are
// multiplied so that the product cannot overflow an int; neither may be negative.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

Canvas Canvas::atDensity(int designWidth, int designHeight, int density) {
    Canvas canvas(designWidth * density, designHeight * density);
    canvas.density_ = density;
    return canvas;
}

void Canvas::blend(int x, int y, Color color, float coverage) {
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    if (a <= 0) {
        return;
    }
    auto& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    p.r = color.r * a + p.r * (1 - a);
    p.g = color.g * a + p.g * (1 - a);
    p.b = color.b * a + p.b * (1 - a);
    p.a = a + p.a * (1 - a);
}

void Canvas::fill(const Shape& shape, const Paint& paint, float opacity) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // The shape's value is negative inside and positive outside, in pixels. A centre right
            // on the edge gets 0.5, one half a pixel inside gets 1 and one half a pixel outside
            // gets 0.
            const float coverage = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (coverage > 0) {
                blend(x, y, paint(p), coverage * opacity);
            }
        }
    }
}

void Canvas::fill(const Shape& shape, Color color) { fill(shape, paint::solid(color)); }

void Canvas::fillSoft(const Shape& shape, Color color, float softness) {
    // A softness below 1 is raised to 1, which keeps the edge from being narrower than a pixel and
    // the division below from meeting zero.
    const float s = std::max(softness, 1.0f);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // The fade is centred on the outline, half inside and half outside. With softness 4
            // and a distance of 1, t is 0.25 and the smooth curve below turns it into about 0.16.
            const float t = std::clamp(0.5f - shape(p) / s, 0.0f, 1.0f);
            if (t > 0) {
                blend(x, y, color, t * t * (3 - 2 * t));
            }
        }
    }
}

void Canvas::draw(const Canvas& source, int x, int y, float opacity) {
    for (int sy = 0; sy < source.height_; ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= height_) continue;
        for (int sx = 0; sx < source.width_; ++sx) {
            const int tx = x + sx;
            if (tx < 0 || tx >= width_) continue;
            const auto& s = source.pixels_[static_cast<std::size_t>(sy) * static_cast<std::size_t>(source.width_) +
                                           static_cast<std::size_t>(sx)];
            auto& d = pixels_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(tx)];
            // The source is already premultiplied, so opacity scales its colour and alpha alike
            // and the colour is not multiplied by alpha again.
            const float a = s.a * opacity;
            d.r = s.r * opacity + d.r * (1 - a);
            d.g = s.g * opacity + d.g * (1 - a);
            d.b = s.b * opacity + d.b * (1 - a);
            d.a = a + d.a * (1 - a);
        }
    }
}

// Subtracting half a pixel turns a position into an index between pixel centres: x = 1.0 gives
// 0.5, an even mix of pixels 0 and 1. Mixing premultiplied values keeps the colour of transparent
// neighbours from bleeding in.
Canvas::Premultiplied Canvas::sampleBilinear(float x, float y) const {
    // Edge pixels are clamped so a sprite's border stays as crisp as the GPU would draw it.
    const float fx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(width_ - 1));
    const float fy = std::clamp(y - 0.5f, 0.0f, static_cast<float>(height_ - 1));
    const int x0 = static_cast<int>(fx);
    const int y0 = static_cast<int>(fy);
    const int x1 = std::min(x0 + 1, width_ - 1);
    const int y1 = std::min(y0 + 1, height_ - 1);
    const float tx = fx - static_cast<float>(x0);
    const float ty = fy - static_cast<float>(y0);
    auto at = [&](int px, int py) {
        return pixels_[static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(px)];
    };
    auto lerp = [](Premultiplied a, Premultiplied b, float t) {
        return Premultiplied{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    };
    return lerp(lerp(at(x0, y0), at(x1, y0), tx), lerp(at(x0, y1), at(x1, y1), tx), ty);
}

void Canvas::drawScaled(const Canvas& source, float x, float y, float scale) {
    const int left = std::max(0, static_cast<int>(std::floor(x)));
    const int top = std::max(0, static_cast<int>(std::floor(y)));
    const int right = std::min(width_, static_cast<int>(std::ceil(x + static_cast<float>(source.width_) * scale)));
    const int bottom = std::min(height_, static_cast<int>(std::ceil(y + static_cast<float>(source.height_) * scale)));
    // Shrinking takes enough samples per target pixel to cover its footprint: scale 0.4 gives
    // ceil(2.5) = 3, so 3 x 3 samples. The scale must be above zero.
    const int taps = scale < 1.0f ? static_cast<int>(std::ceil(1.0f / scale)) : 1;
    for (int ty = top; ty < bottom; ++ty) {
        for (int tx = left; tx < right; ++tx) {
            Premultiplied sum;
            for (int j = 0; j < taps; ++j) {
                for (int i = 0; i < taps; ++i) {
                    const float px = static_cast<float>(tx) + (static_cast<float>(i) + 0.5f) / static_cast<float>(taps);
                    const float py = static_cast<float>(ty) + (static_cast<float>(j) + 0.5f) / static_cast<float>(taps);
                    const float sx = (px - x) / scale;
                    const float sy = (py - y) / scale;
                    if (sx < 0 || sy < 0 || sx >= static_cast<float>(source.width_) ||
                        sy >= static_cast<float>(source.height_)) {
                        // A sample that misses the source adds nothing but still counts in the
                        // divisor below, so a target pixel half covered by the source gets half
                        // its alpha and the border stays smooth.
                        continue;
                    }
                    const auto s = source.sampleBilinear(sx, sy);
                    sum.r += s.r;
                    sum.g += s.g;
                    sum.b += s.b;
                    sum.a += s.a;
                }
            }
            const float n = static_cast<float>(taps * taps);
            auto& d = pixels_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(tx)];
            const float a = sum.a / n;
            d.r = sum.r / n + d.r * (1 - a);
            d.g = sum.g / n + d.g * (1 - a);
            d.b = sum.b / n + d.b * (1 - a);
            d.a = a + d.a * (1 - a);
        }
    }
}

void Canvas::fade(float opacity) {
    // All four channels shrink together, which leaves the straight colour unchanged.
    for (auto& p : pixels_) {
        p.r *= opacity;
        p.g *= opacity;
        p.b *= opacity;
        p.a *= opacity;
    }
}

Color Canvas::pixel(int x, int y) const {
    const auto& p = pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    if (p.a <= 0) {
        return {0, 0, 0, 0};
    }
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

bool Canvas::isTransparent() const {
    // The threshold is half of one 8-bit step, so this agrees with rgba8(), where such an alpha
    // rounds to 0.
    return std::all_of(pixels_.begin(), pixels_.end(), [](const Premultiplied& p) { return p.a < 0.5f / 255.0f; });
}

// Drawing at the negated corner moves (x, y) to the origin. Parts of the rectangle outside this
// canvas stay transparent, and the result has density 1 whatever this canvas has.
Canvas Canvas::crop(int x, int y, int width, int height) const {
    Canvas out(width, height);
    out.draw(*this, -x, -y);
    return out;
}

std::vector<unsigned char> Canvas::rgba8() const {
    std::vector<unsigned char> out(pixels_.size() * 4, 0);
    auto byte = [](float v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const auto& p = pixels_[i];
        const unsigned char alpha = byte(p.a);
        // Skipping leaves the four zeros already in place and also avoids dividing by a zero alpha
        // below.
        if (alpha == 0) {
            continue;
        }
        out[i * 4 + 0] = byte(p.r / p.a);
        out[i * 4 + 1] = byte(p.g / p.a);
        out[i * 4 + 2] = byte(p.b / p.a);
        out[i * 4 + 3] = alpha;
    }
    return out;
}

bool Canvas::writePng(const std::string& path) const {
    return PngFile::write(path, width_, height_, rgba8());
}
