/*
 * Turns each step into whole ticks and derives the clock from their sum, so 16.667 ms adds 1000
 * ticks.
 */
#include "headless/HeadlessBackend.h"

#include <cmath>

namespace eng::headless {

HeadlessBackend::HeadlessBackend(DeviceInfo device) : device_(std::move(device)), audio_(clock_) {}

void HeadlessBackend::advance(double ms) {
    ticks_ += std::llround(ms * kTicksPerMs);
    clock_ = static_cast<double>(ticks_) / kTicksPerMs;
}

}  // namespace eng::headless
