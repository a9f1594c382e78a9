#include "engine/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Letterbox Letterbox::fit(int pixelWidth, int pixelHeight, Insets safeInsets) {
    Letterbox box;
    const double screenWidth = std::max(1, pixelWidth);
    const double h = std::max(1, pixelHeight);
    // Whole pixels, so that the column's edges fall between pixels.
    const double w = screenWidth > h ? std::max(1.0, std::round(h / kColumnAspect)) : screenWidth;
    box.columnLeft = std::floor((screenWidth - w) / 2);
    box.columnWidth = w;
    box.scale = std::min(w, h) / kCanvas;
    box.offsetX = box.columnLeft + (w - kCanvas * box.scale) / 2;
    box.offsetY = (h - kCanvas * box.scale) / 2;
    box.visibleWidth = w / box.scale;
    box.visibleHeight = h / box.scale;
    // Insets of the screen's edges cut into the column only where they reach it.
    const double safeLeft = std::max<double>(box.columnLeft, safeInsets.left);
    const double safeRight = std::min<double>(box.columnLeft + w, screenWidth - safeInsets.right);
    box.safeWidth = std::max(0.0, safeRight - safeLeft) / box.scale;
    box.safeHeight = std::max(0.0, h - safeInsets.top - safeInsets.bottom) / box.scale;
    return box;
}

}  // namespace eng
