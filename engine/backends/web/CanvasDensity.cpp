#include "web/CanvasDensity.h"

#include <algorithm>

#include "engine/HiResImages.h"

namespace eng::web {

double CanvasDensity::pixelsPerUnit(double screenPixelsPerUnit) {
    if (screenPixelsPerUnit < kFineScreen) return screenPixelsPerUnit;
    if (screenPixelsPerUnit <= kDenseScreen) return kBaseArt;
    return std::min(screenPixelsPerUnit, static_cast<double>(HiResImages::densityFor(screenPixelsPerUnit)));
}

}  // namespace eng::web
