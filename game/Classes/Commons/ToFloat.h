#pragma once

namespace game {

// Layouts are worked out in doubles; the engine's display objects take floats.
inline float toFloat(double v) {
    return static_cast<float>(v);
}

}  // namespace game
