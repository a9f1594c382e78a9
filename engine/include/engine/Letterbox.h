#pragma once

#include "engine/Color.h"

namespace eng {

// Safe-area insets in pixels (notch, system bars).
struct Insets {
    int top = 0, bottom = 0, left = 0, right = 0;
};

// Maps the 640 x 640 logical canvas onto a device screen of W x H pixels with letterbox scaling: the
// whole canvas is visible, centred, and the screen extends beyond it along its longer side.
// The game is made for a portrait phone: a screen wider than tall gives it a centred portrait column
// of the screen's height, as wide as a 1:2 phone screen; the bands on either side are not its screen,
// and show one colour whatever the game shows.
struct Letterbox {
    static constexpr double kCanvas = 640;
    static constexpr double kColumnAspect = 2;  // height / width of the column on a landscape screen
    static constexpr Color kBandColour = Color::rgb255(32, 32, 32);

    double scale = 1;             // pixels per canvas unit
    double offsetX = 0, offsetY = 0;  // pixel position of canvas (0, 0)
    double visibleWidth = 640, visibleHeight = 640;  // canvas units
    double safeWidth = 640, safeHeight = 640;        // canvas units
    double columnLeft = 0, columnWidth = 640;        // pixels of the screen's width given to the game

    bool hasSideBands(int pixelWidth) const { return columnLeft > 0 || columnWidth < pixelWidth; }

    static Letterbox fit(int pixelWidth, int pixelHeight, Insets safeInsets = {});

    void toCanvas(double px, double py, double& cx, double& cy) const {
        cx = (px - offsetX) / scale;
        cy = (py - offsetY) / scale;
    }
    void toPixels(double cx, double cy, double& px, double& py) const {
        px = cx * scale + offsetX;
        py = cy * scale + offsetY;
    }
};

}  // namespace eng
