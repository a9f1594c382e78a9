#include "web/CanvasDensity.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/HiResImages.h"

namespace eng::web {
namespace {

constexpr int kDensest = HiResImages::kDensities[std::size(HiResImages::kDensities) - 1];

}  // namespace

double CanvasDensity::pixelsPerUnit(double screenPixelsPerUnit) {
    return std::min(screenPixelsPerUnit, static_cast<double>(kDensest));
}

double CanvasDensity::decodeScale(double drawnPixelsPerUnit, int pictureDensity) {
    // A hair over a whole number (3.0000001 from a product of scales) is that number.
    const double drawn = std::max(1.0, std::ceil(drawnPixelsPerUnit - 1e-6));
    return pictureDensity > drawn ? drawn / pictureDensity : 1.0;
}

}  // namespace eng::web
