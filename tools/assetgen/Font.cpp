/*
 * Turns a line of UTF-8 text into a shape backed by a sampled distance grid. The constructor loads
 * the font bytes; buildField decodes the text, has stb_truetype make a distance bitmap per glyph
 * and merges them into one grid with the box of the ink. inkSize keeps just the size of that box,
 * while text wraps the grid in a function that samples it at a point. The grid is finer than the
 * output, so lengths are scaled up on the way in and distances scaled back on the way out.
 */
#include "Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

struct Font::Info {
    stbtt_fontinfo font;
};

// A distance grid at `oversample` times the target resolution, in grid pixels, negative inside.
struct Font::Field {
    // Both stay 0 when the font is not loaded or no character has a bitmap; text() tests the width
    // to recognise an empty field.
    int width = 0;
    int height = 0;
    float padding = 0; // distance stored where no glyph is near
    std::vector<float> distance;
    float inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
};

namespace {

constexpr int kOversample = 2; // finer field than the output so edges stay smooth

// Expects well-formed UTF-8: the lead byte sets how many bytes follow, and each of those adds six
// bits. For the bytes C3 A9, 0xC3 & 0x1f is 3, and (3 << 6) | 0x29 gives 233. The bound on i stops
// a sequence cut off at the end of the text from reading past it.
std::vector<int> decodeUtf8(const std::string& text) {
    std::vector<int> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            cp = c & 0x1f;
            extra = 1;
        } else if ((c >> 4) == 0xe) {
            cp = c & 0x0f;
            extra = 2;
        } else {
            cp = c & 0x07;
            extra = 3;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
        }
        out.push_back(cp);
    }
    return out;
}

} // namespace

// stb_truetype keeps a pointer into data_ instead of copying it, so the bytes must stay unchanged
// for as long as info_ is used. A missing or empty file leaves loaded_ false and info_ null.
Font::Font(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data_.empty()) {
        return;
    }
    info_ = std::make_unique<Info>();
    loaded_ = stbtt_InitFont(&info_->font, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0)) != 0;
}

// Defined here because unique_ptr needs the complete Info type to delete it, and the header only
// declares that type.
Font::~Font() = default;

Font::Field Font::buildField(const std::string& utf8, float pixelHeight, float reach, float spacing) const {
    Field field;
    if (!loaded_) {
        return field;
    }
    const stbtt_fontinfo* font = &info_->font;
    const float scale = stbtt_ScaleForPixelHeight(font, pixelHeight * kOversample);
    // With a reach of 1 this is ceil(2) + 2 = 4 cells, and distScale becomes 31.75. A bitmap value
    // of 128 marks the glyph edge, and each cell outwards lowers it by distScale, so the range
    // runs out just about at the padding.
    const int padding = static_cast<int>(std::ceil(reach * kOversample)) + 2;
    const float distScale = 127.0f / static_cast<float>(padding);
    field.padding = static_cast<float>(padding);

    struct Placed {
        unsigned char* bitmap;
        int w, h, x, y;
    };
    std::vector<Placed> glyphs;
    const auto codepoints = decodeUtf8(utf8);
    float pen = 0;
    int minX = std::numeric_limits<int>::max(), minY = minX;
    int maxX = std::numeric_limits<int>::min(), maxY = maxX;
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(font, codepoints[i], &advance, &bearing);
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* bitmap = stbtt_GetCodepointSDF(font, scale, codepoints[i], padding, 128, distScale, &w, &h,
                                                      &xoff, &yoff);
        // A space has no outline and gets no bitmap, yet the pen still moves on below, which keeps
        // the gap between words.
        if (bitmap != nullptr) {
            // Glyphs start on whole grid cells, while pen itself keeps its fraction so that
            // rounding errors do not add up along the line.
            const int x = static_cast<int>(std::lround(pen)) + xoff;
            glyphs.push_back({bitmap, w, h, x, yoff});
            minX = std::min(minX, x);
            minY = std::min(minY, yoff);
            maxX = std::max(maxX, x + w);
            maxY = std::max(maxY, yoff + h);
        }
        pen += static_cast<float>(advance) * scale + spacing * kOversample;
        if (i + 1 < codepoints.size()) {
            pen += static_cast<float>(stbtt_GetCodepointKernAdvance(font, codepoints[i], codepoints[i + 1])) * scale;
        }
    }
    if (glyphs.empty()) {
        return field;
    }
    field.width = maxX - minX;
    field.height = maxY - minY;
    field.distance.assign(static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height), field.padding);
    for (const auto& g : glyphs) {
        for (int y = 0; y < g.h; ++y) {
            for (int x = 0; x < g.w; ++x) {
                const float value = g.bitmap[y * g.w + x];
                // Back from bitmap value to cells: at distScale 31.75, 128 gives 0, 255 gives -4
                // and 0 gives about 4.03.
                const float d = (128.0f - value) / distScale;
                auto& cell = field.distance[static_cast<std::size_t>(g.y - minY + y) * static_cast<std::size_t>(field.width) +
                                            static_cast<std::size_t>(g.x - minX + x)];
                // Neighbouring bitmaps overlap by their padding. Taking the minimum joins the
                // glyphs, where plain overwriting would let one glyph's margin erase part of the
                // next.
                cell = std::min(cell, d);
            }
        }
        stbtt_FreeSDF(g.bitmap, nullptr);
    }
    // Ink box: where the field is inside a glyph, with sub-pixel edges left to the field.
    field.inkLeft = static_cast<float>(field.width);
    field.inkTop = static_cast<float>(field.height);
    for (int y = 0; y < field.height; ++y) {
        for (int x = 0; x < field.width; ++x) {
            if (field.distance[static_cast<std::size_t>(y) * static_cast<std::size_t>(field.width) +
                               static_cast<std::size_t>(x)] < 0) {
                field.inkLeft = std::min(field.inkLeft, static_cast<float>(x));
                field.inkTop = std::min(field.inkTop, static_cast<float>(y));
                // The + 1 takes the far side of the cell, so ink in a single column measures one
                // cell wide rather than zero.
                field.inkRight = std::max(field.inkRight, static_cast<float>(x + 1));
                field.inkBottom = std::max(field.inkBottom, static_cast<float>(y + 1));
            }
        }
    }
    return field;
}

Vec2 Font::inkSize(const std::string& utf8, float pixelHeight, float spacing) const {
    // The smallest useful reach will do, since the ink box depends only on cells inside the
    // glyphs.
    const Field field = buildField(utf8, pixelHeight, 1, spacing);
    return Vec2{field.inkRight - field.inkLeft, field.inkBottom - field.inkTop} / kOversample;
}

Shape Font::text(const std::string& utf8, Vec2 centre, float pixelHeight, float reach, float spacing,
                 float resolution) const {
    // Shared, so copies of the returned shape use one grid, which also lives on independently of
    // this Font.
    auto field = std::make_shared<const Field>(
        buildField(utf8, pixelHeight * resolution, reach * resolution, spacing * resolution));
    const Vec2 inkCentre{(field->inkLeft + field->inkRight) / 2, (field->inkTop + field->inkBottom) / 2};
    // At resolution 2 there are 4 cells per unit: a point 3 units right of the centre is looked up
    // 12 cells right of the ink centre, and the distance found is divided by 4.
    const float cellsPerUnit = static_cast<float>(kOversample) * resolution;
    return [field, inkCentre, centre, cellsPerUnit](Vec2 p) {
        const Vec2 g = (p - centre) * cellsPerUnit + inkCentre;
        const float w = static_cast<float>(field->width);
        const float h = static_cast<float>(field->height);
        // An empty field is infinitely far away for drawing purposes. This has to come before the
        // clamps, whose upper bound w - 1 would fall below the lower one.
        if (field->width == 0) {
            return std::numeric_limits<float>::max();
        }
        // Samples sit at cell centres, hence the half-cell shift before blending the four nearest.
        const float fx = std::clamp(g.x - 0.5f, 0.0f, w - 1);
        const float fy = std::clamp(g.y - 0.5f, 0.0f, h - 1);
        // How far the point lies beyond the grid, 0 within it. Added to the clamped sample, it
        // keeps distances growing past the border instead of staying flat.
        const float outside = Vec2{std::max({-g.x, g.x - w, 0.0f}), std::max({-g.y, g.y - h, 0.0f})}.length();
        const int x0 = static_cast<int>(fx);
        const int y0 = static_cast<int>(fy);
        const int x1 = std::min(x0 + 1, field->width - 1);
        const int y1 = std::min(y0 + 1, field->height - 1);
        const float tx = fx - static_cast<float>(x0);
        const float ty = fy - static_cast<float>(y0);
        auto at = [&](int x, int y) {
            return field->distance[static_cast<std::size_t>(y) * static_cast<std::size_t>(field->width) +
                                   static_cast<std::size_t>(x)];
        };
        const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * tx;
        const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * tx;
        return (top + (bottom - top) * ty + outside) / cellsPerUnit;
    };
}
