/*
 * Doubles a capped retry delay with each failure in a row and draws the wait from its upper half
 * with a small seeded generator.
 */
#include "BackOff.h"

#include <algorithm>

namespace eng {

namespace {
std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

BackOff::BackOff(Ms first, Ms longest, std::uint64_t seed)
    : first_(std::max<Ms::rep>(first.count(), 1)), longest_(std::max(longest, first_)), jitter_(seed) {}

BackOff::Clock::time_point BackOff::failed(Clock::time_point now) {
    ++failures_;
    Ms::rep delay = first_.count();
    for (int i = 1; i < failures_ && delay < longest_.count(); ++i) delay *= 2;
    delay = std::min(delay, longest_.count());
    delay_ = Ms{delay};
    // With 1000 ms first and 5000 longest, a third failure has a delay of 4000 and waits 2000 to
    // 4000.
    wait_ = Ms{delay / 2 + static_cast<Ms::rep>(splitmix(jitter_) % static_cast<std::uint64_t>(delay / 2 + 1))};
    return now + wait_;
}

}  // namespace eng
