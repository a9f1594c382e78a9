#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "RenderFixture.h"

namespace {

using eng::sdl::SdlRenderer;

eng::RectDraw rectAt(double x, double y, float w, float h, eng::Color fill) {
    eng::RectDraw draw;
    draw.objectId = 1;
    draw.world = placed(x, y);
    draw.width = w;
    draw.height = h;
    draw.fill = fill;
    return draw;
}

const eng::Color kRed{1, 0, 0, 1};
const eng::Color kBlue{0, 0, 1, 1};

struct Device {
    const char* name;
    int width, height;
};

class RectOnDevice : public ::testing::TestWithParam<Device> {};

TEST_P(RectOnDevice, RectangleLandsAtItsCanvasPosition) {
    RenderFixture fx(GetParam().width, GetParam().height);
    const auto pixels = fx.frame([](SdlRenderer& r) { r.drawRect(rectAt(100, 200, 80, 60, kRed)); });
    EXPECT_EQ(fx.at(pixels, 100, 200), 0xffff0000u);  // centre
    EXPECT_EQ(fx.at(pixels, 62, 172), 0xffff0000u);   // just inside the top-left corner
    EXPECT_EQ(fx.at(pixels, 100, 235), kBlack);       // just below
    EXPECT_EQ(fx.at(pixels, 145, 200), kBlack);       // just right of it
    EXPECT_EQ(pixels.width, GetParam().width);
    EXPECT_EQ(pixels.height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(Devices, RectOnDevice,
                         ::testing::Values(Device{"tall", 1080, 2160}, Device{"square", 1000, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SdlRenderer, CanvasMapsOntoTheTallScreenWithRoomAboveAndBelow) {
    RenderFixture fx(1080, 2160);
    EXPECT_DOUBLE_EQ(fx.renderer().letterbox().scale, 1080.0 / 640);
    // y = -300 lies above the canvas but still on a 1:2 screen (which spans -320 to 960).
    const auto pixels = fx.frame([](SdlRenderer& r) { r.drawRect(rectAt(320, -300, 40, 20, kBlue)); });
    int px = 0, py = 0;
    fx.toPixel(320, -300, px, py);
    EXPECT_EQ(px, 540);
    EXPECT_EQ(py, 33);
    EXPECT_EQ(pixels.at(px, py), 0xff0000ffu);
}

TEST(SdlRenderer, ShapesReachingPastTheScreenAreCutAtItsEdges) {
    RenderFixture fx(1000, 1000);
    // Half of this rect lies beyond the left edge of the square screen.
    const auto pixels = fx.frame([](SdlRenderer& r) { r.drawRect(rectAt(0, 320, 200, 200, kRed)); });
    EXPECT_EQ(pixels.at(0, 500), 0xffff0000u);
    EXPECT_EQ(pixels.at(999, 500), kBlack);
}

TEST(SdlRenderer, RoundedCornerShowsTheBackground) {
    RenderFixture fx(1000, 1000);
    auto rect = rectAt(200, 150, 200, 100, kRed);
    rect.cornerRadius = 30;
    const auto pixels = fx.frame([&](SdlRenderer& r) { r.drawRect(rect); });
    EXPECT_EQ(fx.at(pixels, 101, 101), kBlack);        // top-left corner, cut away
    EXPECT_EQ(fx.at(pixels, 299, 199), kBlack);        // bottom-right corner
    EXPECT_EQ(fx.at(pixels, 200, 101), 0xffff0000u);   // middle of the top edge
    EXPECT_EQ(fx.at(pixels, 110, 110), 0xffff0000u);   // inside the arc
    EXPECT_EQ(fx.at(pixels, 200, 150), 0xffff0000u);
}

TEST(SdlRenderer, StrokeIsCentredOnTheEdgeAroundTheFill) {
    RenderFixture fx(1000, 1000);
    auto rect = rectAt(320, 320, 200, 100, kRed);
    rect.stroke = kBlue;
    rect.strokeWidth = 10;
    rect.cornerRadius = 8;
    const auto pixels = fx.frame([&](SdlRenderer& r) { r.drawRect(rect); });
    EXPECT_EQ(fx.at(pixels, 320, 320), 0xffff0000u);
    EXPECT_EQ(fx.at(pixels, 218, 320), 0xff0000ffu);  // 2 units outside the left edge
    EXPECT_EQ(fx.at(pixels, 222, 320), 0xff0000ffu);  // 2 units inside it
    EXPECT_EQ(fx.at(pixels, 228, 320), 0xffff0000u);
    EXPECT_EQ(fx.at(pixels, 212, 320), kBlack);
}

// Writes a PNG of `frames` frames side by side, each `w` x `h`, frame i filled with colours[i].
std::string writeSheet(const std::string& name, int w, int h, const std::vector<std::uint32_t>& colours) {
    const auto path = sdltest::testFolder() / name;
    const int frames = static_cast<int>(colours.size());
    eng::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w * frames, h, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int i = 0; i < frames; ++i) {
        SDL_Rect cell{i * w, 0, w, h};
        SDL_FillRect(surface.get(), &cell, colours[i]);
    }
    EXPECT_EQ(IMG_SavePNG(surface.get(), path.string().c_str()), 0);
    return path.string();
}

eng::ImageDraw imageAt(const eng::Texture& texture, eng::Transform world, float w, float h) {
    eng::ImageDraw draw;
    draw.objectId = 2;
    draw.texture = &texture;
    draw.world = world;
    draw.width = w;
    draw.height = h;
    return draw;
}

TEST(SdlRenderer, RotatedSpriteShowsItsFrameTurnedClockwise) {
    RenderFixture fx(1000, 1000);
    // Frame 1 blue; frame 2 red on its left half and green on its right half.
    const auto path = writeSheet("rotated.png", 10, 10, {0xff0000ff, 0xffff0000, 0xff00ff00});
    const eng::Texture texture = fx.renderer().loadTexture(path);
    ASSERT_TRUE(texture.isLoaded());
    EXPECT_EQ(texture.width, 30);
    // Frame "2" is the red and green cells: source x 10..30.
    auto draw = imageAt(texture, placed(320, 320, 90, 4, 4), 20, 10);
    draw.frame = 2;
    draw.source = {10, 0, 20, 10};
    const auto pixels = fx.frame([&](SdlRenderer& r) { r.drawImage(draw); });
    // 80 x 40 units turned by 90 degrees: the left (red) half now points up, the right (green) down.
    EXPECT_EQ(fx.at(pixels, 320, 290), 0xffff0000u);
    EXPECT_EQ(fx.at(pixels, 320, 350), 0xff00ff00u);
    EXPECT_EQ(fx.at(pixels, 345, 320), kBlack);  // unturned it would reach 40 units to the side
    EXPECT_EQ(fx.at(pixels, 320, 365), kBlack);
}

TEST(SdlRenderer, TintMultipliesThePicture) {
    RenderFixture fx(640, 640);
    const auto path = writeSheet("white.png", 8, 8, {0xffffffff});
    const eng::Texture texture = fx.renderer().loadTexture(path);
    auto draw = imageAt(texture, placed(100, 100, 0, 4, 4), 8, 8);
    draw.tint = {1, 0.5f, 0, 1};
    const auto pixels = fx.frame([&](SdlRenderer& r) { r.drawImage(draw); });
    const auto p = fx.at(pixels, 100, 100);
    EXPECT_EQ(red(p), 255);
    EXPECT_NEAR(green(p), 128, 2);
    EXPECT_EQ(blue(p), 0);
}

TEST(SdlRenderer, PicturesLoadOncePerPath) {
    RenderFixture fx(640, 640);
    const auto path = writeSheet("once.png", 4, 4, {0xffffffff});
    const eng::Texture first = fx.renderer().loadTexture(path);
    const eng::Texture second = fx.renderer().loadTexture(path);
    EXPECT_EQ(first.id, second.id);
    const eng::Texture missing = fx.renderer().loadTexture(path + ".absent");
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_EQ(missing.width, 0);
}

TEST(SdlRenderer, AReleasedPictureFreesItsTexturesAndLoadsAgainUnderANewId) {
    RenderFixture fx(640, 640);
    const auto path = writeSheet("released.png", 8, 4, {0xffffffff});
    const eng::Texture first = fx.renderer().loadTexture(path);
    // Its white copy for the brightness pass goes with it.
    eng::ImageDraw bright = imageAt(first, placed(320, 320), 8, 4);
    bright.brightness = 0.5f;
    fx.frame([&](SdlRenderer& r) { r.drawImage(bright); });
    EXPECT_EQ(fx.renderer().heldPictures(), 1);
    EXPECT_EQ(fx.renderer().heldPictureBytes(), 2u * 8 * 4 * 4);
    fx.renderer().releaseTexture(first.id);
    EXPECT_EQ(fx.renderer().heldPictures(), 0);
    EXPECT_EQ(fx.renderer().heldPictureBytes(), 0u);
    const eng::Texture again = fx.renderer().loadTexture(path);
    EXPECT_TRUE(again.isLoaded());
    EXPECT_NE(again.id, first.id);
    EXPECT_EQ(fx.renderer().heldPictures(), 1);
}

TEST(SdlRenderer, MissingPictureShowsAMagentaChecker) {
    RenderFixture fx(640, 640);
    const eng::Texture missing = fx.renderer().loadTexture("/nonexistent/picture.png");
    const auto pixels = fx.frame([&](SdlRenderer& r) { r.drawImage(imageAt(missing, placed(320, 320), 0, 0)); });
    int magenta = 0, black = 0;
    for (int y = 305; y < 335; ++y) {
        for (int x = 305; x < 335; ++x) {
            magenta += pixels.at(x, y) == 0xffff00ffu;
            black += pixels.at(x, y) == kBlack;
        }
    }
    EXPECT_GT(magenta, 200);
    EXPECT_GT(black, 200);
}

TEST(SdlRenderer, BrightnessHalfLightensASprite) {
    RenderFixture fx(640, 640);
    const auto path = writeSheet("grey.png", 8, 8, {0xff404040});
    const eng::Texture texture = fx.renderer().loadTexture(path);
    auto plain = imageAt(texture, placed(100, 100, 0, 4, 4), 8, 8);
    auto bright = plain;
    bright.world = placed(300, 100, 0, 4, 4);
    bright.brightness = 0.5f;
    auto brightRect = rectAt(500, 100, 32, 32, eng::Color::grey(0.25f));
    brightRect.brightness = 0.5f;
    const auto pixels = fx.frame([&](SdlRenderer& r) {
        r.drawImage(plain);
        r.drawImage(bright);
        r.drawRect(brightRect);
    });
    EXPECT_EQ(fx.at(pixels, 100, 100), 0xff404040u);
    const auto lit = fx.at(pixels, 300, 100);
    EXPECT_NEAR(red(lit), 0x40 + 128, 3);
    EXPECT_EQ(red(lit), green(lit));
    EXPECT_EQ(red(lit), blue(lit));
    EXPECT_NEAR(red(fx.at(pixels, 500, 100)), 0x40 + 128, 3);
    EXPECT_EQ(fx.at(pixels, 300, 130), kBlack);  // the white pass stays within the sprite
}

eng::TextDraw textAt(const eng::TextStyle& style, double x, double y, std::uint64_t id = 3,
                     std::uint64_t revision = 1) {
    eng::TextDraw draw;
    draw.objectId = id;
    draw.style = &style;
    draw.revision = revision;
    draw.world = placed(x, y);
    return draw;
}

int countLit(const SdlRenderer::Pixels& pixels, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) lit += pixels.at(x, y) != kBlack;
    }
    return lit;
}

TEST(SdlRenderer, AlphaZeroDrawsNothing) {
    RenderFixture fx(640, 640);
    const auto path = writeSheet("opaque.png", 8, 8, {0xffffffff});
    const eng::Texture texture = fx.renderer().loadTexture(path);
    eng::TextStyle style;
    style.text = "Hello";
    auto rect = rectAt(100, 100, 50, 50, kRed);
    rect.strokeWidth = 4;
    auto image = imageAt(texture, placed(300, 100, 0, 4, 4), 8, 8);
    auto text = textAt(style, 500, 100);
    rect.alpha = image.alpha = text.alpha = 0;
    rect.brightness = image.brightness = text.brightness = 1;
    const auto pixels = fx.frame([&](SdlRenderer& r) {
        r.drawRect(rect);
        r.drawImage(image);
        r.drawText(text);
    });
    EXPECT_EQ(countLit(pixels, 0, 0, 640, 640), 0);
}

TEST(SdlRenderer, HalfAlphaBlendsWithWhatIsBelow) {
    RenderFixture fx(640, 640);
    auto top = rectAt(100, 100, 50, 50, kRed);
    top.alpha = 0.5f;
    const auto pixels = fx.frame([&](SdlRenderer& r) {
        r.drawRect(rectAt(100, 100, 50, 50, kBlue));
        r.drawRect(top);
    });
    const auto p = fx.at(pixels, 100, 100);
    EXPECT_NEAR(red(p), 128, 2);
    EXPECT_NEAR(blue(p), 127, 2);
}

TEST(SdlRenderer, KoreanTextRendersGlyphs) {
    RenderFixture fx(640, 640);
    eng::TextStyle style;
    style.text = "안녕하세요";
    style.fontSize = 30;
    float w = 0, h = 0;
    fx.renderer().measureText(style, w, h);
    EXPECT_GT(w, 100);  // five wide syllables at 30 units
    EXPECT_GT(h, 25);
    auto draw = textAt(style, 320, 320);
    draw.width = w;
    draw.height = h;
    const auto pixels = fx.frame([&](SdlRenderer& r) { r.drawText(draw); });
    const int lit = countLit(pixels, 320 - static_cast<int>(w / 2), 320 - static_cast<int>(h / 2),
                             320 + static_cast<int>(w / 2), 320 + static_cast<int>(h / 2));
    EXPECT_GT(lit, 500);
    // Centred on its anchor: nothing beyond its box.
    EXPECT_EQ(countLit(pixels, 0, 0, 640, 320 - static_cast<int>(h / 2) - 2), 0);
}

TEST(SdlRenderer, WrappedTextBreaksIntoLinesWithinItsWidth) {
    RenderFixture fx(640, 640);
    eng::TextStyle line;
    line.text = "The quick brown fox jumps over the lazy dog";
    line.fontSize = 20;
    float lineW = 0, lineH = 0;
    fx.renderer().measureText(line, lineW, lineH);
    eng::TextStyle wrapped = line;
    wrapped.wrapWidth = 150;
    float w = 0, h = 0;
    fx.renderer().measureText(wrapped, w, h);
    EXPECT_GT(lineW, 150);
    EXPECT_LE(w, 151);
    EXPECT_GE(h, 2.5 * lineH);
}

TEST(SdlRenderer, EmbossPutsHighlightUpLeftAndShadowDownRight) {
    RenderFixture fx(640, 640);
    eng::TextStyle style;
    style.text = "I";
    style.fontSize = 60;
    style.embossed = true;
    style.fill = kRed;
    style.highlight = {0, 1, 0, 1};
    style.shadow = kBlue;
    const auto pixels = fx.frame([&](SdlRenderer& r) { r.drawText(textAt(style, 320, 320)); });
    // Scan the middle row of the bar of the "I" from the left: first the green highlight edge,
    // then red fill, then the blue shadow edge.
    std::vector<int> order;
    for (int x = 250; x < 390; ++x) {
        const auto p = pixels.at(x, 320);
        // The strongest channel tells the layer; the glyph edges are soft, so no exact colours.
        const int g = green(p), r = red(p), b = blue(p);
        const int kind = std::max({g, r, b}) < 100 ? 0 : g >= r && g >= b ? 1 : r >= b ? 2 : 3;
        if (kind != 0 && (order.empty() || order.back() != kind)) order.push_back(kind);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(SdlRenderer, TextIsRasterisedAgainOnlyWhenItsGlyphsChange) {
    RenderFixture fx(640, 640);
    eng::TextStyle style;
    style.text = "Score 1";
    float w = 0, h = 0;
    fx.renderer().measureText(style, w, h);
    fx.frame([&](SdlRenderer& r) { r.drawText(textAt(style, 320, 320, 7, 1)); });
    fx.frame([&](SdlRenderer& r) { r.drawText(textAt(style, 300, 300, 7, 1)); });
    EXPECT_EQ(fx.renderer().textRasterisations(), 1);  // the measure's pixels were reused

    style.fill = kRed;  // a colour change: same glyphs, drawn in another colour
    const auto pixels = fx.frame([&](SdlRenderer& r) { r.drawText(textAt(style, 320, 320, 7, 2)); });
    EXPECT_EQ(fx.renderer().textRasterisations(), 1);
    int reds = 0;
    for (auto p : pixels.argb) reds += red(p) > 200 && green(p) < 50;
    EXPECT_GT(reds, 20);

    style.text = "Score 2";
    fx.frame([&](SdlRenderer& r) { r.drawText(textAt(style, 320, 320, 7, 3)); });
    EXPECT_EQ(fx.renderer().textRasterisations(), 2);
}

}  // namespace

namespace {

// A bundle whose "Res/sheet.png" has two 10-pixel frames, blue and red, and whose "@4x" variant has
// two 40-pixel frames coloured green and white, so a picture shows which file it came from.
// Each test names its own folder: tests run side by side in separate processes.
struct DenseBundle {
    explicit DenseBundle(const std::string& name) : dir(sdltest::testFolder() / name) {
        std::filesystem::create_directories(dir / "Res");
        const auto base = writeSheet(name + "_base.png", 10, 10, {0xff0000ff, 0xffff0000});
        const auto dense = writeSheet(name + "_4x.png", 40, 40, {0xff00ff00, 0xffffffff});
        std::filesystem::copy_file(base, dir / "Res/sheet.png", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(dense, dir / "Res/sheet@4x.png", std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::path dir;
};

}  // namespace

TEST(SdlRenderer, APictureLoadedElsewhereShowsItsDenseVariantOnADenseScreenAtTheSameSize) {
    const DenseBundle bundle("dense_elsewhere");
    struct Case {
        int width, height;
        std::uint32_t colour;
    };
    // 2160 x 4320 maps 3.375 pixels to a unit: the variant; 1080 x 2160 (1.6875) and 640 x 640: the base file.
    for (const Case& c : {Case{2160, 4320, 0xffffffffu}, Case{1080, 2160, 0xffff0000u}, Case{640, 640, 0xffff0000u}}) {
        SCOPED_TRACE(c.width);
        RenderFixture fx(c.width, c.height, bundle.dir);
        // As a headless run's texture reaches a screenshot: its own id, the base size, density 1.
        const eng::Texture texture{99, 20, 10, "Res/sheet.png"};
        auto draw = imageAt(texture, placed(320, 320, 0, 4, 4), 10, 10);
        draw.frame = 2;
        draw.source = {10, 0, 10, 10};
        const auto pixels = fx.frame([&](SdlRenderer& r) { r.drawImage(draw); });
        EXPECT_EQ(fx.at(pixels, 320, 320), c.colour);
        EXPECT_EQ(fx.at(pixels, 301, 301), c.colour);  // 40 x 40 units either way
        EXPECT_EQ(fx.at(pixels, 339, 339), c.colour);
        EXPECT_EQ(fx.at(pixels, 342, 320), kBlack);
        EXPECT_EQ(fx.at(pixels, 320, 298), kBlack);
    }
}

// Beyond what the software renderer draws safely (a 2056-pixel logo) a picture is kept in parts: it
// loads at its own size and shows whole, each part where it belongs, in a sheet frame and brightened too.
TEST(SdlRenderer, SoftwareRendererDrawsAPictureBeyondItsLargestSideInParts) {
    RenderFixture fx(640, 640);
    EXPECT_TRUE(fx.renderer().loadTexture(writeSheet("side2048.png", 2048, 1, {0xffffffff})).isLoaded());
    // Four frames 1028 wide: red, green, blue, black; the parts meet inside the second and third.
    const eng::Texture wide = fx.renderer().loadTexture(writeSheet("side4112.png", 1028, 4, {0xffff0000, 0xff00ff00, 0xff0000ff, 0xff000000}));
    ASSERT_TRUE(wide.isLoaded());
    EXPECT_EQ(wide.width, 4112);
    auto whole = imageAt(wide, placed(320, 320), 640, 40);
    const auto pixels = fx.frame([&](SdlRenderer& r) { r.drawImage(whole); });
    EXPECT_EQ(fx.at(pixels, 80, 320), 0xffff0000u);
    EXPECT_EQ(fx.at(pixels, 240, 320), 0xff00ff00u);
    EXPECT_EQ(fx.at(pixels, 400, 320), 0xff0000ffu);
    EXPECT_EQ(fx.at(pixels, 560, 320), kBlack);
    // Frame 3 (blue) alone, from the part that holds it, and at full brightness white.
    auto frame = imageAt(wide, placed(320, 320), 100, 40);
    frame.source = {2056, 0, 1028, 4};
    frame.frame = 3;
    auto onlyBlue = fx.frame([&](SdlRenderer& r) { r.drawImage(frame); });
    EXPECT_EQ(fx.at(onlyBlue, 300, 320), 0xff0000ffu);
    EXPECT_EQ(fx.at(onlyBlue, 340, 320), 0xff0000ffu);
    frame.brightness = 1;
    auto bright = fx.frame([&](SdlRenderer& r) { r.drawImage(frame); });
    EXPECT_EQ(fx.at(bright, 320, 320), 0xffffffffu);
}

// A dense variant loaded by the game is decoded in the background: its size is known at once, its
// base picture stands in for it meanwhile, and the finer picture takes over when it is ready.
TEST(SdlRenderer, ADenseVariantShowsItsBasePictureUntilItIsDecoded) {
    const DenseBundle bundle("dense_deferred");
    RenderFixture fx(2160, 4320, bundle.dir);
    const eng::Texture loaded = fx.renderer().loadTexture((bundle.dir / "Res/sheet@4x.png").string());
    ASSERT_TRUE(loaded.isLoaded());
    EXPECT_EQ(loaded.width, 80) << "the dense file's own size";
    EXPECT_EQ(loaded.height, 40);
    eng::Texture texture = loaded;
    texture.density = 4;
    texture.width = 20;
    texture.height = 10;
    auto draw = imageAt(texture, placed(320, 320, 0, 4, 4), 10, 10);
    draw.frame = 2;
    draw.source = {40, 0, 40, 40};  // frame 2 in the dense file's pixels
    const auto before = fx.frame([&](SdlRenderer& r) { r.drawImage(draw); });
    EXPECT_EQ(fx.at(before, 320, 320), 0xffff0000u) << "the base picture's frame 2 meanwhile";
    fx.renderer().finishLoading();
    const auto after = fx.frame([&](SdlRenderer& r) { r.drawImage(draw); });
    EXPECT_EQ(fx.at(after, 320, 320), 0xffffffffu) << "the dense picture's frame 2";
    EXPECT_EQ(fx.at(after, 339, 339), 0xffffffffu);
    EXPECT_EQ(fx.at(after, 342, 320), kBlack);
}
