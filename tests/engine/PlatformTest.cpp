#include <fstream>

#include "EngineFixture.h"
#include "engine/Letterbox.h"

using namespace eng;

TEST(LetterboxTest, TheCanvasIsAlwaysWhollyVisibleAndTheScreenExtendsAlongItsLongerSide) {
    const Letterbox phone = Letterbox::fit(720, 1440);
    // The 640-unit canvas fills the width at 1.125 pixels per unit. The height shows 1440 / 1.125
    // = 1280 units, and the canvas, 720 pixels tall, starts (1440 - 720) / 2 = 360 pixels down.
    EXPECT_DOUBLE_EQ(phone.scale, 720.0 / 640);
    EXPECT_DOUBLE_EQ(phone.visibleWidth, 640);
    EXPECT_DOUBLE_EQ(phone.visibleHeight, 1280);
    EXPECT_DOUBLE_EQ(phone.offsetY, 360);
    double cx = 0, cy = 0;
    phone.toCanvas(0, 0, cx, cy);
    EXPECT_DOUBLE_EQ(cy, -320);  // the top of the screen lies above the canvas
    double px = 0, py = 0;
    phone.toPixels(cx, cy, px, py);
    EXPECT_DOUBLE_EQ(py, 0);

    const Letterbox tablet = Letterbox::fit(1536, 2048, {0, 0, 40, 40});
    EXPECT_DOUBLE_EQ(tablet.visibleWidth, 640);
    EXPECT_DOUBLE_EQ(tablet.columnWidth, 1536);
    // The two side insets of 40 pixels come off the width before the division by the scale, 1536 /
    // 640 = 2.4.
    EXPECT_DOUBLE_EQ(tablet.safeWidth, (1536 - 80) / 2.4);
}

// A screen wider than tall shows the game in a portrait column as tall as the screen, centred: the
// visible area is the 1:2 phone screen's, whatever the screen's width.
TEST(LetterboxTest, ALandscapeScreenGivesTheGameACentredPortraitColumn) {
    // 1081 x 1080 is landscape by a single pixel, the nearest neighbour of the square screen
    // tested at the end.
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{2560, 1080}, std::pair{1081, 1080}}) {
        const Letterbox wide = Letterbox::fit(width, height, {0, 0, 80, 80});
        EXPECT_DOUBLE_EQ(wide.visibleWidth, 640) << width;
        EXPECT_DOUBLE_EQ(wide.visibleHeight, 1280) << width;
        EXPECT_GT(wide.visibleHeight, wide.visibleWidth);
        EXPECT_DOUBLE_EQ(wide.columnWidth, 540);
        EXPECT_DOUBLE_EQ(wide.columnLeft, std::floor((width - 540) / 2.0)) << width;
        EXPECT_TRUE(wide.hasSideBands(width));
        // The canvas centre is the screen's centre; the column's edges are the visible area's.
        double px = 0, py = 0;
        wide.toPixels(320, 320, px, py);
        // The column starts on a whole pixel, which can shift the centre by half a pixel: at width
        // 1081 it starts at floor(270.5) = 270, so its centre is 540 and the screen's 540.5.
        EXPECT_NEAR(px, width / 2.0, 0.5);
        EXPECT_DOUBLE_EQ(py, 540);
        wide.toPixels(0, -320, px, py);
        EXPECT_DOUBLE_EQ(px, wide.columnLeft);
        EXPECT_DOUBLE_EQ(py, 0);
        EXPECT_DOUBLE_EQ(wide.safeWidth, 640) << "insets at the screen's sides lie outside the column";
    }
    EXPECT_FALSE(Letterbox::fit(1080, 1080).hasSideBands(1080));  // square: the whole screen
}

TEST(RecordingRendererTest, ReadsThePictureSizeFromThePngHeaderOnly) {
    TempDir dir;
    headless::RecordingRenderer r;
    writePngHeader(dir.path() / "a.png", 256, 128);
    // Long enough to hold a header, so it must be rejected for its content and not its length. The
    // missing c.png gives an unloaded texture in the same way.
    std::ofstream(dir.path() / "b.png") << "not a picture at all, but long enough";
    const Texture a = r.loadTexture((dir.path() / "a.png").string());
    EXPECT_TRUE(a.isLoaded());
    EXPECT_EQ(a.width, 256);
    EXPECT_EQ(a.height, 128);
    EXPECT_FALSE(r.loadTexture((dir.path() / "b.png").string()).isLoaded());
    EXPECT_FALSE(r.loadTexture((dir.path() / "c.png").string()).isLoaded());
}

TEST(RecordingRendererTest, MeasuresWrappedTextByLines) {
    headless::RecordingRenderer r;
    float w = 0, h = 0;
    // Each character counts 5.5 units at size 10, so four fit in 22 and the ten split 4 + 4 + 2. A
    // line is 12 high.
    r.measureText({.text = "0123456789", .fontSize = 10, .wrapWidth = 22}, w, h);  // 55 wide: three lines
    EXPECT_FLOAT_EQ(w, 22);
    EXPECT_FLOAT_EQ(h, 3 * 12);
    // Without a wrap width only the newline breaks the text, and the longer line sets the width: 4
    // x 5.5 = 22.
    r.measureText({.text = "ab\nabcd", .fontSize = 10}, w, h);
    EXPECT_FLOAT_EQ(w, 22);
    EXPECT_FLOAT_EQ(h, 24);
}

TEST_F(EngineTest, SoundsLoadFromTheBundleAndEachPlayIsRecordedWithItsTime) {
    std::filesystem::create_directories(bundle.path() / "Res/Sounds");
    // The content is no real audio: loading here needs the file to exist, not to decode.
    std::ofstream(bundle.path() / "Res/Sounds/bite1.mp3") << "mp3";
    const auto bite = runtime.audio().load("Res/Sounds/bite1.mp3");
    ASSERT_TRUE(bite);
    EXPECT_FALSE(runtime.audio().load("Res/Sounds/none.mp3"));
    backend.advance(250);
    runtime.audio().play(*bite);
    runtime.audio().play(*bite);  // copies of one sound may overlap
    const auto& played = backend.recordedAudio().played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].timeMs, 250);
    EXPECT_EQ(played[0].path, (bundle.path() / "Res/Sounds/bite1.mp3").string());
}

TEST(DeviceTest, ReportsTheBackendsMetricsAndRemembersBarCalls) {
    TempDir dir;
    headless::HeadlessBackend backend({"ios", "KO", 640, 1280, 640, 1180});
    Runtime runtime(backend, {dir.path(), dir.path(), {}});
    Device& d = runtime.device();
    EXPECT_EQ(d.platform(), "ios");
    EXPECT_EQ(d.language(), "KO");
    EXPECT_EQ(d.info().safeHeight, 1180);
    d.setStatusBarHidden(true);
    d.setImmersiveSticky();
    EXPECT_TRUE(d.statusBarHidden());
    EXPECT_EQ(d.immersiveCalls(), 1);
}
