#include "web/CanvasDensity.h"

#include <algorithm>
#include <cmath>

#include "engine/HiResImages.h"

namespace eng::web {

double CanvasDensity::pixelsPerUnit(double screenPixelsPerUnit) {
    return std::min(screenPixelsPerUnit, kMostPixelsPerUnit);
}

double CanvasDensity::decodeScale(double drawnPixelsPerUnit, int pictureDensity) {
    // A hair over a whole number (3.0000001 from a product of scales) is that number.
    const double drawn = std::max(1.0, std::ceil(drawnPixelsPerUnit - 1e-6));
    return pictureDensity > drawn ? drawn / pictureDensity : 1.0;
}

}  // namespace eng::web
