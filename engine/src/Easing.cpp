/*
 * Turns linear progress into eased progress, exactly 0 and 1 at and beyond the ends.
 */
#include "engine/Easing.h"

namespace eng {

namespace {
constexpr double kBack = 1.70158;
}

double ease(Easing easing, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (easing) {
        case Easing::Linear: return t;
        case Easing::InBack: return t * t * ((kBack + 1) * t - kBack);
        // Passes its goal before settling: at t = 0.5 the result is about 1.088.
        case Easing::OutBack: {
            const double u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Easing::InQuint: return t * t * t * t * t;
        case Easing::InQuart: return t * t * t * t;
        case Easing::InQuad: return t * t;
        case Easing::OutQuad: return t * (2 - t);
        // The two halves meet at 0.5 when t is 0.5.
        case Easing::InOutQuad: return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}

}  // namespace eng
