#pragma once

namespace eng {

// Penner's easing curves: t runs from 0 to 1 and the result is 0 at t = 0 and 1 at t = 1.
// The back curves overshoot with 1.70158.
enum class Easing { Linear, InBack, OutBack, InQuint, InQuart, InQuad, OutQuad, InOutQuad };

double ease(Easing easing, double t);

}  // namespace eng
