#pragma once

namespace eng::web {

// How many pixels the page's canvas keeps per canvas unit. The browser rasterises, copies and
// composites the whole canvas every frame, so its cost grows with its pixels: on a phone at 3 device
// pixels per CSS pixel a canvas as fine as the screen (1170 x 2532) makes frames late, and one of a
// pixel per canvas unit (640 x 1385) keeps them on time. So a screen at least `kFineScreen` times as
// fine as the base art gets a canvas of the base art's density, and the art is chosen for that canvas
// (the base pictures); a coarser screen keeps its pixels, which cost no more than that; and a screen
// denser than `kDenseScreen`, where the four-times art pays for itself, keeps its pixels too, up to
// that art's density. The page scales the canvas up to the screen.
class CanvasDensity {
public:
    static constexpr double kBaseArt = 1;        // pixels per canvas unit of the base pictures
    static constexpr double kFineScreen = 1.5;   // pixels per canvas unit from which the canvas is capped
    static constexpr double kDenseScreen = 2.5;  // pixels per canvas unit above which a screen keeps them

    // The canvas's pixels per canvas unit for a screen of `screenPixelsPerUnit`.
    static double pixelsPerUnit(double screenPixelsPerUnit);
};

}  // namespace eng::web
