#pragma once

#include <chrono>
#include <cstdint>

namespace eng {

// The wait before the next try after failed requests: it doubles from `first` with each failure in a
// row up to `longest`, and half of it is random, so that many players never come back all at once.
// Time is given to it, never read: a test drives it with its own clock.
class BackOff {
public:
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::milliseconds;
    BackOff(Ms first, Ms longest, std::uint64_t seed);

    // One more failure at `now`: when the next try may go.
    Clock::time_point failed(Clock::time_point now);
    void succeeded() { failures_ = 0; }
    int failures() const { return failures_; }
    // The delay the last failure drew from, before its random half.
    Ms delay() const { return delay_; }
    Ms lastWait() const { return wait_; }

private:
    Ms first_, longest_;
    std::uint64_t jitter_;
    int failures_ = 0;
    Ms delay_{0}, wait_{0};
};

}  // namespace eng
