#pragma once

namespace eng::web {

// How finely the page's canvas and the art drawn on it follow the screen. The canvas keeps every device
// pixel the screen has, up to kMostPixelsPerUnit. Each picture's art is chosen by the pixels it covers
// where the game draws it (the backend's artDensity), and decoded no finer than that.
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
    // The share of its pixels (per side) a picture of `pictureDensity` is decoded at when it is drawn
    // at `drawnPixelsPerUnit`: the whole number of pixels per unit at or above that, never more than
    // the picture has, so the four-times art drawn at 1.8 is decoded at two pixels a unit (0.5) and
    // every frame keeps whole pixels. 1 where the picture is no finer than that (the art chosen for
    // what is drawn never is).
    static double decodeScale(double drawnPixelsPerUnit, int pictureDensity);
};

}  // namespace eng::web
