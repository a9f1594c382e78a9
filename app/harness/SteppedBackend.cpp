/*
 * Turns a live clock into whole ticks and logs sounds on their way to the real audio device.
 */
#include "harness/SteppedBackend.h"

#include <algorithm>
#include <cmath>

#include "headless/HeadlessBackend.h"

namespace harness {

SteppedBackend::SteppedBackend(eng::Backend& live) : live_(live), audio_(live.audio()) {}

std::int64_t SteppedBackend::step() {
    constexpr double kTicksPerMs = eng::headless::HeadlessBackend::kTicksPerMs;
    const std::int64_t live = std::llround(live_.nowMs() * kTicksPerMs);
    // Measured against the total so far, so rounding errors do not add up; a live clock that falls
    // behind moves nothing.
    const std::int64_t moved = std::max<std::int64_t>(0, live - ticks_);
    ticks_ += moved;
    // The same expression as the headless clock's, so both hold the very same double.
    clock_ = static_cast<double>(ticks_) / kTicksPerMs;
    return moved;
}

int SteppedBackend::LoggingAudio::load(const std::string& path) {
    const int id = device.load(path);
    // A failed load gets no entry, which keeps our ids consecutive from 1.
    if (id == 0) return 0;
    loaded.emplace_back(id, path);
    return static_cast<int>(loaded.size());
}

void SteppedBackend::LoggingAudio::play(int soundId) {
    // Ids never handed out, 0 included, are neither logged nor played.
    if (soundId < 1 || soundId > static_cast<int>(loaded.size())) return;
    const auto& [id, path] = loaded[static_cast<std::size_t>(soundId - 1)];
    played.push_back(path);
    device.play(id);
}

}  // namespace harness
