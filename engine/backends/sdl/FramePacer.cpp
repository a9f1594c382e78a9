#include "sdl/FramePacer.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

namespace eng::sdl {

namespace {
// The OS wakes a sleeper late by up to a millisecond or two; the last stretch is waited out by yielding.
constexpr double kSleepMarginMs = 2;
// Vsync that lets this many frames in a row through at under 3/4 of the frame time is not pacing.
constexpr int kQuickFramesBeforeFallback = 30;
}  // namespace

FramePacer::FramePacer(int framesPerSecond, bool vsync, Clock clock, Sleep sleep)
    : frameMs_(1000.0 / std::max(1, framesPerSecond)), vsync_(vsync), clock_(std::move(clock)), sleep_(std::move(sleep)) {
    if (!sleep_) {
        sleep_ = [](double ms) {
            if (ms >= 1) {
                SDL_Delay(static_cast<Uint32>(ms));
            } else {
                std::this_thread::yield();
            }
        };
    }
}

void FramePacer::wait() {
    const double now = clock_();
    if (vsync_) {
        if (lastWait_ >= 0 && now - lastWait_ < 0.75 * frameMs_) {
            if (++quickFrames_ >= kQuickFramesBeforeFallback) {
                SDL_Log("vsync does not hold the frame rate; pacing by sleeping");
                vsync_ = false;
            }
        } else {
            quickFrames_ = 0;
        }
        lastWait_ = now;
        if (vsync_) return;
    }
    if (nextDue_ < 0 || now - nextDue_ > frameMs_) {
        // First frame, or more than a frame behind (a stall): start afresh rather than race to catch up.
        nextDue_ = now + frameMs_;
    } else {
        nextDue_ += frameMs_;
    }
    for (double remaining = nextDue_ - now; remaining > 0; remaining = nextDue_ - clock_()) {
        sleep_(remaining > kSleepMarginMs ? remaining - kSleepMarginMs : 0);
    }
}

}  // namespace eng::sdl
