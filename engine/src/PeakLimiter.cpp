#include "engine/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace eng {

PeakLimiter::PeakLimiter(int rate) {
    const auto window = static_cast<std::size_t>(std::max(1L, std::lround(kLookaheadSeconds * rate)));
    needed_.assign(window, 1.0f);
    held_.assign(window, 1.0f);
    delay_.assign(2 * window, 0.0f);
    release_ = static_cast<float>(1 - std::exp(-1 / (kReleaseSeconds * rate)));
}

void PeakLimiter::process(float* stereo, std::size_t frames) {
    // A little under the ceiling, so that rounding in the products below cannot carry a sample past it.
    constexpr float kAim = kCeiling * 0.9999f;
    const std::size_t window = needed_.size();
    for (std::size_t i = 0; i < frames; ++i) {
        float* frame = stereo + 2 * i;
        const float peak = std::max(std::abs(frame[0]), std::abs(frame[1]));
        needed_[at_] = peak > kAim ? kAim / peak : 1.0f;
        // Every frame still in the window is let out within the next `window` frames, so the gain
        // may not rise above what the quietest of them needs ...
        const float least = *std::min_element(needed_.begin(), needed_.end());
        last_ = std::min(least, last_ + (1 - last_) * release_);
        held_[at_] = last_;
        // ... and the gain applied is the mean of the last `window` held gains: it slides down
        // smoothly, yet when the oldest frame leaves, all of those gains were held while it was
        // in the window, so none exceeds what it needs.
        float sum = 0;
        for (const float g : held_) sum += g;
        const float gain = std::min(1.0f, sum / static_cast<float>(window));
        const std::size_t oldest = (at_ + 1) % window;
        const float left = delay_[2 * oldest], right = delay_[2 * oldest + 1];
        delay_[2 * at_] = frame[0];
        delay_[2 * at_ + 1] = frame[1];
        if (window == 1) {
            frame[0] *= gain;
            frame[1] *= gain;
        } else {
            frame[0] = left * gain;
            frame[1] = right * gain;
        }
        at_ = oldest;
    }
}

}  // namespace eng
