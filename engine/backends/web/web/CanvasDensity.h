#pragma once

namespace eng::web {

// How finely the page's canvas and the art drawn on it follow the screen. The canvas keeps every device
// pixel the screen has, up to kMostPixelsPerUnit. The art is the variant nearest the canvas's density,
// so a screen never fetches and decodes pictures much finer than it can show: a 360 CSS pixel phone at
// 2 device pixels (1.125 pixels per unit) draws the base art, a 390 one at 3 (1.83) the two-times art.
class CanvasDensity {
public:
    // The phones up to the largest at 3 device pixels (430 CSS pixels, 2.02 pixels a unit) keep all
    // their pixels; a tablet's canvas, and a phone's at more device pixels, stop at this. The browser
    // holds the canvas four times over or more (the drawing, its frames on their way to the screen, the
    // ground layer): a 1024 x 1366 tablet's 3.2 pixels a unit are 5.6 million pixels each time, 21 MiB,
    // and 2.125 are 2.5 million.
    static constexpr double kMostPixelsPerUnit = 2.125;
    // The canvas's pixels per canvas unit for a screen of `screenPixelsPerUnit`.
    static double pixelsPerUnit(double screenPixelsPerUnit);
    // The density of art (1, 2 or 4) for a canvas of `canvasPixelsPerUnit`.
    static int artDensity(double canvasPixelsPerUnit);
    // The share of its pixels (per side) a picture of `pictureDensity` is decoded at on that canvas:
    // the whole number of pixels per unit nearest the canvas's, never more than the picture has, so a
    // tablet at 3.2 decodes the four-times art at three pixels a unit (0.75) and every frame keeps
    // whole pixels. 1 where the picture is no finer than that.
    static double decodeScale(double canvasPixelsPerUnit, int pictureDensity);
};

}  // namespace eng::web
