#include <gtest/gtest.h>

#include "web/CanvasDensity.h"

namespace {

using eng::web::CanvasDensity;

// Screens in device pixels per canvas unit, and the canvas each one gets.
TEST(CanvasDensityTest, CanvasIsNoFinerThanTheArtDrawnOnIt) {
    struct Case {
        double screen, canvas;
        const char* what;
    };
    const Case cases[] = {
        {0.6, 0.6, "a coarse screen keeps all its pixels"},
        {1.0, 1.0, "a screen as fine as the base art"},
        {1.125, 1.125, "a 720 pixel tall desktop window: hardly finer than the art, kept"},
        {1.5, 1.0, "half as fine again as the art: capped"},
        {1.83, 1.0, "a 390 CSS pixel phone at 3 device pixels: base art, so base density"},
        {2.5, 1.0, "the last screen that still gets the base art"},
        {2.6, 2.6, "dense art from here on: every pixel of the screen"},
        {5.0, 4.0, "beyond the dense art's own density"},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CanvasDensity::pixelsPerUnit(c.screen), c.canvas) << c.what;
    }
}

}  // namespace
