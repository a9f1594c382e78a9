/*
 * Checks the measurements MetaManager derives from the screen, and the short-lived error message
 * it can put on the stage. The tests build a TestApp first, because a MetaManager is created
 * without arguments and measures the screen of the app that is running. The worked examples
 * flatten boxes into lists of numbers and compare them field by field, while later tests set the
 * safe height apart from the visible one to show which value drives what. The error test instead
 * goes through the registered services and moves the clock by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Classes/Data/Services.h"
#include "TestApp.h"

namespace game::test {
namespace {

// Values are compared to two decimals, as the layout's worked examples are given.
constexpr double kTwoDecimals = 0.005 + 1e-9;

// The order here is the order in which expected lists must be written. x and y are the centre, not
// a corner: a frame with x 320 and width 640 runs from left 0 to right 640.
std::vector<double> fields(const LayoutRect& r) { return {r.x, r.y, r.width, r.height, r.left, r.top, r.right, r.bottom}; }
std::vector<double> fields(const LayoutBox& b) { return {b.x, b.y, b.width, b.height}; }
std::vector<double> fields(const StyledBox& b) { return {b.x, b.y, b.width, b.height, b.radius, b.stroke}; }

// The size check comes first so that the loop cannot read past the end of `actual`. A failed
// ASSERT leaves only this helper, so the caller still compares its remaining boxes. Fields are
// reported from 1: field 5 of a LayoutRect is `left`.
void expectFields(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], kTwoDecimals) << what << " field " << i + 1;
    }
}

// Filled by position, so the members must stay in the order of the rows below. A list holds 8
// numbers for a LayoutRect, 4 for a LayoutBox and 6 for a StyledBox.
struct WorkedExample {
    const char* name;
    float width, height;
    const char* mode;
    double tileSize, unitSize;
    std::vector<double> frame, map, team1, team2, tilesMap;
    double hudLine;
    std::vector<double> levelbase, scoreBoard, heart, pauseButton, coin;
};

class MetaManagerExample : public ::testing::TestWithParam<WorkedExample> {};

TEST_P(MetaManagerExample, ReproducesTheWorkedExample) {
    const WorkedExample& e = GetParam();
    TestApp app(TestApp::screen(e.width, e.height));
    MetaManager meta;

    EXPECT_EQ(meta.mode, e.mode);
    // The centre stays at 320, 320 on both screens; a taller screen grows equally above and below
    // it, which is why tops can be negative.
    EXPECT_DOUBLE_EQ(meta.x0, 320);
    EXPECT_DOUBLE_EQ(meta.y0, 320);
    EXPECT_NEAR(meta.tileSize, e.tileSize, kTwoDecimals);
    EXPECT_NEAR(meta.unitSize, e.unitSize, kTwoDecimals);
    expectFields(fields(meta.pos.frame), e.frame, "pos.frame");
    expectFields(fields(meta.pos.map), e.map, "pos.map");
    expectFields(fields(meta.pos.team1), e.team1, "pos.team1");
    expectFields(fields(meta.pos.team2), e.team2, "pos.team2");
    expectFields(fields(meta.tiles.map), e.tilesMap, "tiles.map");
    EXPECT_NEAR(meta.hudLine, e.hudLine, kTwoDecimals);
    expectFields(fields(meta.uis.levelbase), e.levelbase, "uis.levelbase");
    expectFields(fields(meta.uis.scoreBoard), e.scoreBoard, "uis.scoreBoard");
    expectFields(fields(meta.uis.heart), e.heart, "uis.heart");
    expectFields(fields(meta.uis.pauseButton), e.pauseButton, "uis.pauseButton");
    expectFields(fields(meta.uis.coin), e.coin, "uis.coin");
}

INSTANTIATE_TEST_SUITE_P(
    Screens, MetaManagerExample,
    ::testing::Values(
        WorkedExample{"phone_1_2", 640, 1280, "phone", 64, 50,
                      {320, 320, 640, 1280, 0, -320, 640, 960},
                      {320, 320, 640, 896, 0, -128, 640, 768},
                      {320, 64, 384, 256},
                      {320, 576, 384, 256},
                      {320, 320, 384, 768, 128, -64, 512, 704},
                      -224,
                      {50, -224, 50, 50, 2, 2},
                      {62.5, -224, 100, 50, 5, 2},
                      {160, -224, 150, 50, 6.25, 3.13},
                      {602.5, -224, 50, 50},
                      {477.5, -224, 175, 50, 5, 2}},
        WorkedExample{"tablet_3_4", 640, 853.333333f, "pad", 49.52, 38.69,
                      {320, 320, 640, 853.33, 0, -106.67, 640, 746.67},
                      {320, 320, 495.24, 693.33, 72.38, -26.67, 567.62, 666.67},
                      {320, 149.33, 297.14, 198.1},
                      {320, 490.67, 297.14, 198.1},
                      {320, 320, 297.14, 539.43, 171.43, 50.29, 468.57, 589.71},
                      -52.95,
                      {30, -52.95, 30, 30, 1, 1},
                      {37.5, -52.95, 60, 30, 3, 1},
                      {160, -52.95, 90, 30, 3.75, 1.88},
                      {617.5, -52.95, 30, 30},
                      {542.5, -52.95, 105, 30, 3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MetaManager, PadSizesTheFieldFromTheVisibleHeightNotTheSafeHeight) {
    eng::DeviceInfo device = TestApp::screen(640, 1200);
    // The two heights differ so that the results tell them apart. The visible 1200 less 160 gives
    // a field height of 1040, and 1040 * 10 / 14 gives the width of 742.86; the safe 1100 would
    // have given 940 and 671.43.
    device.safeHeight = 1100;
    TestApp app(device);
    MetaManager meta;

    EXPECT_EQ(meta.mode, "pad");
    EXPECT_NEAR(meta.pos.map.height, 1040, kTwoDecimals);
    EXPECT_NEAR(meta.pos.map.width, 742.86, kTwoDecimals);
    EXPECT_NEAR(meta.unitSize, 58.04, kTwoDecimals);
    EXPECT_NEAR(meta.tileSize, 74.29, kTwoDecimals);
    // The reference boxes follow the safe height.
    EXPECT_NEAR(meta.pos.team1.y, 320 - 0.2 * 1100, 1e-9);
}

TEST(MetaManager, SafeHeightOf1116IsStillAPhone) {
    struct Case {
        float safeHeight;
        const char* mode;
    };
    // Width and visible height stay the same, so the safe height alone decides the mode. The limit
    // itself counts as a phone, and a hundredth below it is already a pad.
    for (const Case& c : {Case{1116, "phone"}, Case{1115.99f, "pad"}, Case{1117, "phone"}}) {
        eng::DeviceInfo device = TestApp::screen(640, 1200);
        device.safeHeight = c.safeHeight;
        TestApp app(device);
        MetaManager meta;
        EXPECT_EQ(meta.mode, c.mode) << "safe height " << c.safeHeight;
    }
}

TEST(MetaManager, TopBarOfAPhoneLiesAboveTheCanvasAndTheField) {
    TestApp app;
    MetaManager meta;
    // y grows downwards and the canvas starts at 0, so a negative y is above it. In the phone
    // example the coin box is at -224 and the field's top at -128.
    EXPECT_LT(meta.uis.coin.y, 0);
    EXPECT_LT(meta.uis.coin.y, meta.pos.map.top);
}

TEST(MetaManager, HasOneFontAndTwentyStages) {
    TestApp app;
    MetaManager meta;
    EXPECT_EQ(meta.font(1), "Fonts/1.ttf");
    EXPECT_EQ(meta.font(2), "");  // the platform's default font
    EXPECT_EQ(meta.maxCounts.map, 20);
}

TEST(MetaManagerShowError, FlashesTheErrorTextInTheCurrentLanguageAndRemovesIt) {
    TestApp app(TestApp::screen(640, 1280, "ios", "ko-KR"));
    app.createCoreServices();
    app.advance(0);
    const std::size_t before = app.rt->stage().numChildren();
    MetaManager& meta = services::metaManager();

    meta.showError("coin");
    ASSERT_EQ(app.rt->stage().numChildren(), before + 1);
    // The newest child is the last one. The stage owns the text, so this pointer may be used only
    // until the first flash ends.
    auto* text = dynamic_cast<eng::Text*>(app.rt->stage().children().back().get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), services::propertyManager().getProperty("script", "coinError", "KO"));
    EXPECT_FALSE(text->text().empty());
    EXPECT_FLOAT_EQ(text->x, 320);
    // A quarter of the field's height above the centre: 320 - 224 = 96.
    EXPECT_FLOAT_EQ(text->y, 320 - 0.25f * 896);
    EXPECT_FLOAT_EQ(text->style().fontSize, 30);
    EXPECT_EQ(text->style().font, "Fonts/1.ttf");
    EXPECT_TRUE(text->style().embossed);
    EXPECT_EQ(text->style().fill, (eng::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(text->alpha, 1);
    const auto& played = app.backend.recordedAudio().played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].path.find("error1.mp3"), std::string::npos);

    // A flash lasts 1000 ms and fades slowly at first: halfway, alpha is still 1 - 0.5^5, about
    // 0.97. The second flash starts at 500 ms, so at 1000 ms only the first has gone, and at 1500
    // ms both have.
    app.advance(500);
    EXPECT_NEAR(text->alpha, 1 - eng::ease(eng::Easing::InQuint, 0.5), 1e-4);
    meta.showError("coin");  // overlapping flashes each go on their own
    app.advance(500);
    EXPECT_EQ(app.rt->stage().numChildren(), before + 1);
    app.advance(500);
    EXPECT_EQ(app.rt->stage().numChildren(), before);
}

}  // namespace
}  // namespace game::test
