#include <gtest/gtest.h>

#include "web/CanvasDensity.h"

namespace {

using eng::web::CanvasDensity;

// Screens in device pixels per canvas unit, the canvas each one gets and the art drawn on it.
TEST(CanvasDensityTest, CanvasKeepsTheScreensPixelsAndDrawsTheNearestArt) {
    struct Case {
        double screen, canvas;
        int art;
        const char* what;
    };
    const Case cases[] = {
        {0.6, 0.6, 1, "a coarse screen keeps all its pixels, base art"},
        {1.125, 1.125, 1, "a 360 CSS pixel phone at 2 device pixels: two-times art would be wasted on it"},
        {1.5, 1.5, 1, "half way to the two-times art: still the base art"},
        {1.51, 1.51, 2, "just past half way"},
        {1.69, 1.69, 2, "a 412 CSS pixel phone at 2.625 device pixels"},
        {1.83, 1.83, 2, "a 390 CSS pixel phone at 3 device pixels"},
        {2.016, 2.016, 2, "the largest phones, 430 CSS pixels at 3 device pixels, keep all their pixels"},
        {2.25, 2.125, 2, "a 412 CSS pixel phone at 3.5 device pixels stops at the canvas's bound"},
        {2.56, 2.125, 2, "an 820 CSS pixel tablet at 2 device pixels"},
        {3.2, 2.125, 2, "a 1024 CSS pixel tablet at 2 device pixels: two-thirds of its pixels each way"},
        {5.0, 2.125, 2, "far past it"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CanvasDensity::pixelsPerUnit(c.screen), c.canvas) << c.what;
        EXPECT_EQ(CanvasDensity::artDensity(CanvasDensity::pixelsPerUnit(c.screen)), c.art) << c.what;
    }
}

TEST(CanvasDensityTest, DenseArtIsDecodedAtTheWholePixelsPerUnitTheCanvasDraws) {
    struct Case {
        double canvas;
        int picture;
        double scale;
        const char* what;
    };
    const Case cases[] = {
        {3.2, 4, 0.75, "a 1024 CSS pixel tablet at 2 device pixels: the four-times art at three pixels a unit"},
        {3.6, 4, 1.0, "nearer four pixels a unit: the picture as it is"},
        {1.83, 2, 1.0, "a 390 CSS pixel phone at 3 device pixels: the two-times art as it is"},
        {2.56, 2, 1.0, "never finer than the picture: no magnifying decode"},
        {1.2, 1, 1.0, "base art as it is"},
        {0.6, 2, 0.5, "a coarse canvas that was given dense art decodes it at one pixel a unit"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CanvasDensity::decodeScale(c.canvas, c.picture), c.scale) << c.what;
    }
}

}  // namespace
