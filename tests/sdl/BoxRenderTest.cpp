// Every kind of box the game draws, rendered off-screen at several sizes, fractional positions and
// scales, and checked pixel by pixel against the shape it stands for: no pixel inside the stroke shows
// anything but the fill, no pixel of the stroke anything but the stroke, and nothing leaks outside.
#include <algorithm>
#include <cmath>
#include <string>

#include "RenderFixture.h"

namespace {

using eng::sdl::SdlRenderer;

constexpr std::uint32_t kFill = 0xff1586f7u;    // the board panel's blue
constexpr std::uint32_t kStroke = 0xff404040u;  // its grey border
constexpr std::uint32_t kUnder = 0xff04803fu;   // something below, green
const eng::Color kFillColor = eng::Color::rgb255(0x15, 0x86, 0xf7);
const eng::Color kStrokeColor = eng::Color::rgb255(0x40, 0x40, 0x40);
const eng::Color kUnderColor = eng::Color::rgb255(0x04, 0x80, 0x3f);

struct BoxKind {
    const char* name;
    float width, height, radius, stroke;
};

// The boxes of the phone layout: board panel, score box, coin box, heart meter, the
// simulated ad's close button and the rate pop-up's dialog and buttons, plus a square-cornered one.
constexpr BoxKind kBoxes[] = {
    {"panel", 480, 896, 4.48f, 4.48f}, {"score", 100, 50, 5, 2},        {"coin", 175, 50, 5, 2},
    {"heart", 150, 50, 6.25f, 3.125f}, {"close", 44, 44, 22, 2},
    {"dialog", 520, 300, 24, 0},       {"button", 200, 70, 10, 1.5f},   {"square", 90, 40, 0, 3},
};

struct Placement {
    double x, y, scale;
};

// Fractional places and scales, as tweens and layouts leave them.
constexpr Placement kPlaces[] = {{320, 320, 1}, {200.37, 151.61, 1}, {321.5, 318.25, 0.61}, {319.83, 322.9, 1.37}};

struct Screen {
    int width, height;
};
constexpr Screen kScreens[] = {{1080, 2160}, {720, 1280}, {1536, 2048}};

// Signed distance from a point to a rounded box centred on the origin: negative inside.
double roundedBoxDistance(double x, double y, double halfW, double halfH, double radius) {
    radius = std::clamp(radius, 0.0, std::min(halfW, halfH));
    const double qx = std::abs(x) - (halfW - radius), qy = std::abs(y) - (halfH - radius);
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

struct Faults {
    int count = 0;
    std::string first;
    void add(const char* what, int x, int y, std::uint32_t got) {
        if (count++ == 0) {
            first = std::string(what) + " at pixel " + std::to_string(x) + "," + std::to_string(y) + ": got " +
                    std::to_string(got);
        }
    }
};

// What is wrong with a pixel of colour `got` at signed distances `inner` and `outer` (in pixels) from the
// box's inner and outer edges, with `margin` pixels of doubt on either side; null when nothing is.
const char* pixelFault(double inner, double outer, double margin, bool stroked, std::uint32_t got) {
    if (inner < -margin) return got != kFill ? "inside the stroke, not the fill" : nullptr;
    if (inner <= margin) {
        const bool edge = stroked ? (got == kFill || got == kStroke) : (got == kFill || got == kUnder);
        return edge ? nullptr : "a seam along the inner edge";
    }
    if (outer < -margin) return got != kStroke ? "in the stroke, not the stroke" : nullptr;
    if (outer <= margin) return got != kStroke && got != kUnder ? "the outer edge" : nullptr;
    return got != kUnder ? "outside the box" : nullptr;
}

// Classifies every pixel of the screen by where its centre lies, keeping `margin` pixels of doubt on
// either side of an edge: within the doubt, either neighbouring colour is right, anything else is not.
Faults check(const SdlRenderer::Pixels& pixels, const eng::Letterbox& box, const BoxKind& kind, const Placement& at) {
    const double pixelsPerUnit = box.scale * at.scale;
    const double margin = 0.5;
    const double half = kind.stroke / 2;
    const double inset = std::min<double>(half, std::min(kind.width, kind.height) / 2);
    const double innerRadius = std::max(0.0, kind.radius - inset);
    const double outerRadius = kind.radius > 0 ? kind.radius + half : 0;
    // Only the box's neighbourhood: far from it, nothing else is drawn.
    const double reach = (std::max(kind.width, kind.height) / 2 + half) * at.scale + 4 / box.scale;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    box.toPixels(at.x - reach, at.y - reach, x0, y0);
    box.toPixels(at.x + reach, at.y + reach, x1, y1);
    const int left = std::max(0, static_cast<int>(x0)), top = std::max(0, static_cast<int>(y0));
    const int right = std::min(pixels.width, static_cast<int>(x1)), bottom = std::min(pixels.height, static_cast<int>(y1));
    Faults faults;
    for (int py = top; py < bottom; ++py) {
        for (int px = left; px < right; ++px) {
            double cx = 0, cy = 0;
            box.toCanvas(px + 0.5, py + 0.5, cx, cy);
            const double lx = (cx - at.x) / at.scale, ly = (cy - at.y) / at.scale;
            const double inner =
                roundedBoxDistance(lx, ly, kind.width / 2 - inset, kind.height / 2 - inset, innerRadius) * pixelsPerUnit;
            const double outer =
                half > 0 ? roundedBoxDistance(lx, ly, kind.width / 2 + half, kind.height / 2 + half, outerRadius) * pixelsPerUnit
                         : inner;
            const std::uint32_t got = pixels.at(px, py);
            if (const char* wrong = pixelFault(inner, outer, margin, half > 0, got)) faults.add(wrong, px, py, got);
        }
    }
    return faults;
}

eng::RectDraw boxDraw(const BoxKind& kind, const Placement& at) {
    eng::RectDraw draw;
    draw.objectId = 7;
    draw.world = placed(at.x, at.y, 0, at.scale, at.scale);
    draw.width = kind.width;
    draw.height = kind.height;
    draw.cornerRadius = kind.radius;
    draw.strokeWidth = kind.stroke;
    draw.fill = kFillColor;
    draw.stroke = kStrokeColor;
    return draw;
}

eng::RectDraw underDraw(const eng::Letterbox& box) {
    eng::RectDraw under;
    under.objectId = 1;
    under.world = placed(320, 320);
    under.width = static_cast<float>(box.visibleWidth);
    under.height = static_cast<float>(box.visibleHeight);
    under.fill = kUnderColor;
    return under;
}

TEST(BoxRender, EveryBoxKindIsOneSeamlessShapeAtEverySizePlaceAndScale) {
    for (const Screen& device : kScreens) {
        RenderFixture fx(device.width, device.height);
        const eng::Letterbox& box = fx.renderer().letterbox();
        for (const BoxKind& kind : kBoxes) {
            for (const Placement& at : kPlaces) {
                const auto pixels = fx.frame([&](SdlRenderer& r) {
                    r.drawRect(underDraw(box));
                    r.drawRect(boxDraw(kind, at));
                });
                const Faults faults = check(pixels, box, kind, at);
                EXPECT_EQ(faults.count, 0) << kind.name << " on " << device.width << "x" << device.height << " at "
                                           << at.x << "," << at.y << " scale " << at.scale << ": " << faults.first;
            }
        }
    }
}

TEST(BoxRender, ATurnedBoxHasNoSeamBetweenFillAndStroke) {
    RenderFixture fx(1080, 2160);
    const eng::Letterbox& box = fx.renderer().letterbox();
    auto draw = boxDraw(kBoxes[0], {320.4, 320.7, 0.5});
    draw.world = placed(320.4, 320.7, 30, 0.5, 0.5);
    const auto pixels = fx.frame([&](SdlRenderer& r) {
        r.drawRect(underDraw(box));
        r.drawRect(draw);
    });
    // Along lines across the box, from its centre outwards: fill, then stroke, then what lies below,
    // and never the colour below between fill and stroke.
    int px = 0, py = 0;
    fx.toPixel(320.4, 320.7, px, py);
    for (int dy = -300; dy <= 300; dy += 7) {
        int phase = 0;  // 0 fill, 1 stroke, 2 outside
        for (int x = px; x < pixels.width; ++x) {
            const std::uint32_t got = pixels.at(x, py + dy);
            const int seen = got == kFill ? 0 : got == kStroke ? 1 : 2;
            EXPECT_GE(seen, phase) << "row " << py + dy << " pixel " << x;
            if (phase == 0 && seen == 2) ADD_FAILURE() << "a seam at pixel " << x << "," << py + dy;
            phase = std::max(phase, seen);
        }
    }
}

// The dimming cover spans the whole visible area: its last column and row are the cover, not what
// lies below, however the screen's width maps to canvas units.
TEST(BoxRender, AFullScreenCoverReachesEveryEdgePixel) {
    for (const Screen& device :
         {Screen{1080, 2160}, Screen{1080, 2340}, Screen{1536, 2048}, Screen{1000, 1000}}) {
        RenderFixture fx(device.width, device.height);
        const eng::Letterbox& box = fx.renderer().letterbox();
        eng::RectDraw cover = underDraw(box);
        cover.objectId = 2;
        cover.cornerRadius = 1;
        cover.strokeWidth = 1;
        cover.fill = kFillColor;
        cover.stroke = kFillColor;
        const auto pixels = fx.frame([&](SdlRenderer& r) {
            r.drawRect(underDraw(box));
            r.drawRect(cover);
        });
        for (int x = 0; x < pixels.width; ++x) {
            ASSERT_EQ(pixels.at(x, pixels.height - 1), kFill) << "bottom row, x " << x << " on " << device.width;
            ASSERT_EQ(pixels.at(x, 0), kFill) << "top row, x " << x << " on " << device.width;
        }
        for (int y = 0; y < pixels.height; ++y) {
            ASSERT_EQ(pixels.at(pixels.width - 1, y), kFill) << "right column, y " << y << " on " << device.width;
            ASSERT_EQ(pixels.at(0, y), kFill) << "left column, y " << y << " on " << device.width;
        }
    }
}

// On a landscape screen the game's screen is a portrait column: the bands beside it keep one colour
// whatever the game draws, a backdrop over its whole screen or a creature coming in beyond its edge.
TEST(BoxRender, BesideAPortraitColumnTheBandsKeepTheirOwnColour) {
    RenderFixture fx(1920, 1080);
    const eng::Letterbox& box = fx.renderer().letterbox();
    ASSERT_DOUBLE_EQ(box.columnWidth, 540);
    auto outside = boxDraw(kBoxes[1], {-60, 320, 1});  // left of the visible area
    const auto pixels = fx.frame([&](SdlRenderer& r) {
        r.drawRect(underDraw(box));
        r.drawRect(outside);
    });
    const eng::Color& c = eng::Letterbox::kBandColour;
    const auto channel = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
    const std::uint32_t band = 0xff000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
    ASSERT_NE(band, kUnder);
    const int left = static_cast<int>(box.columnLeft), right = left + static_cast<int>(box.columnWidth);
    for (int y = 0; y < pixels.height; y += 9) {
        for (int x = 0; x < pixels.width; x += 3) {
            const bool inColumn = x >= left && x < right;
            ASSERT_EQ(pixels.at(x, y), inColumn ? kUnder : band) << "pixel " << x << "," << y;
        }
        ASSERT_EQ(pixels.at(left - 1, y), band);
        ASSERT_EQ(pixels.at(left, y), kUnder);
        ASSERT_EQ(pixels.at(right - 1, y), kUnder);
        ASSERT_EQ(pixels.at(right, y), band);
    }
}

}  // namespace
