#include "engine/Letterbox.h"

#include <algorithm>

namespace eng {

Letterbox Letterbox::fit(int pixelWidth, int pixelHeight, Insets safeInsets) {
    Letterbox box;
    const double w = std::max(1, pixelWidth);
    const double h = std::max(1, pixelHeight);
    box.scale = std::min(w, h) / kCanvas;
    box.offsetX = (w - kCanvas * box.scale) / 2;
    box.offsetY = (h - kCanvas * box.scale) / 2;
    box.visibleWidth = w / box.scale;
    box.visibleHeight = h / box.scale;
    box.safeWidth = std::max(0.0, w - safeInsets.left - safeInsets.right) / box.scale;
    box.safeHeight = std::max(0.0, h - safeInsets.top - safeInsets.bottom) / box.scale;
    return box;
}

}  // namespace eng
