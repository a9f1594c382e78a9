#include "web/CanvasDensity.h"

#include <algorithm>
#include <cmath>

#include "engine/HiResImages.h"

namespace eng::web {

double CanvasDensity::pixelsPerUnit(double screenPixelsPerUnit) {
    return std::min(screenPixelsPerUnit, kMostPixelsPerUnit);
}

int CanvasDensity::artDensity(double canvasPixelsPerUnit) {
    // Between two densities the nearer one: the next one up only once the canvas is past the middle.
    int chosen = 1;
    for (int density : HiResImages::kDensities) {
        if (canvasPixelsPerUnit > (chosen + density) / 2.0) chosen = density;
    }
    return chosen;
}

double CanvasDensity::decodeScale(double canvasPixelsPerUnit, int pictureDensity) {
    const double drawn = std::max(1.0, std::round(canvasPixelsPerUnit));
    return pictureDensity > drawn ? drawn / pictureDensity : 1.0;
}

}  // namespace eng::web
