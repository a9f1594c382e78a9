/*
 * Checks the two sums behind the web canvas's sharpness as tables of cases: how many device pixels
 * a canvas unit gets on a given screen, and how far dense art is shrunk when decoded for that
 * canvas. Each row carries a sentence that is printed if it fails, and the loops go on to the
 * remaining rows.
 */
#include <gtest/gtest.h>

#include "web/CanvasDensity.h"

namespace {

using eng::web::CanvasDensity;

// Screens in device pixels per canvas unit and the canvas each one gets.
TEST(CanvasDensityTest, CanvasKeepsTheScreensPixelsUpToItsBound) {
    struct Case {
        double screen, canvas;
        const char* what;
    };
    // Screens up to 2.125 pass through unchanged and denser ones get exactly 2.125, so 3.2 keeps
    // 2.125 / 3.2, about 0.66, of its pixels each way.
    const Case cases[] = {
        {0.6, 0.6, "a coarse screen keeps all its pixels"},
        {1.83, 1.83, "a 390 CSS pixel phone at 3 device pixels"},
        {2.016, 2.016, "the largest phones, 430 CSS pixels at 3 device pixels, keep all their pixels"},
        {2.25, 2.125, "a 412 CSS pixel phone at 3.5 device pixels stops at the canvas's bound"},
        {3.2, 2.125, "a 1024 CSS pixel tablet at 2 device pixels: two-thirds of its pixels each way"},
        {5.0, 2.125, "far past it"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CanvasDensity::pixelsPerUnit(c.screen), c.canvas) << c.what;
    }
}

TEST(CanvasDensityTest, DenseArtIsDecodedAtTheWholePixelsPerUnitTheCanvasDraws) {
    struct Case {
        double canvas;
        int picture;
        double scale;
        const char* what;
    };
    // The expected scale is the canvas density rounded up to a whole number, divided by the
    // picture's density and held at 1: 2.5 becomes 3 and 3 / 4 gives 0.75. The 3.0000001 row
    // demands a small tolerance, since plain rounding up would give 4.
    const Case cases[] = {
        {3.2, 4, 1.0, "the four-times art drawn at 3.2 pixels a unit: as it is"},
        {1.8, 4, 0.5, "the four-times art drawn at 1.8: two pixels a unit"},
        {2.5, 4, 0.75, "drawn at 2.5: three pixels a unit, every frame on whole pixels"},
        {3.0000001, 4, 0.75, "a hair over three is three"},
        {1.83, 2, 1.0, "the two-times art on a 390 CSS pixel phone at 3 device pixels: as it is"},
        {2.56, 2, 1.0, "never finer than the picture: no magnifying decode"},
        {1.2, 1, 1.0, "base art as it is"},
        {0.6, 2, 0.5, "a coarse canvas that was given dense art decodes it at one pixel a unit"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CanvasDensity::decodeScale(c.canvas, c.picture), c.scale) << c.what;
    }
}

}  // namespace
