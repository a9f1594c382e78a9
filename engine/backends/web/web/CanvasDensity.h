#pragma once

namespace eng::web {

// How many pixels the page's canvas keeps per canvas unit. The browser copies and composites the
// whole canvas every frame, so its cost grows with its pixels: on a phone at 3 device pixels per CSS
// pixel a canvas as fine as the screen (1170 x 2532) makes frames late, while the art drawn on it has
// only one pixel per canvas unit. The canvas is therefore no finer than the art the game draws on it:
// the base art's density, or the dense art's where the screen is fine enough to get it. The page
// scales the canvas up to the screen.
class CanvasDensity {
public:
    static constexpr double kBaseArt = 1;  // pixels per canvas unit of the base pictures

    // The canvas's pixels per canvas unit for a screen of `screenPixelsPerUnit`.
    static double pixelsPerUnit(double screenPixelsPerUnit);
};

}  // namespace eng::web
