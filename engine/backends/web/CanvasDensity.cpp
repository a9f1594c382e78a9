#include "web/CanvasDensity.h"

#include <algorithm>

#include "engine/HiResImages.h"

namespace eng::web {

double CanvasDensity::pixelsPerUnit(double screenPixelsPerUnit) {
    const double art = HiResImages::wanted(screenPixelsPerUnit) ? HiResImages::kDensity : kBaseArt;
    return std::min(screenPixelsPerUnit, art);
}

}  // namespace eng::web
