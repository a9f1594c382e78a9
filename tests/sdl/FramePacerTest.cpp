#include <SDL.h>
#include <gtest/gtest.h>

#include "sdl/FramePacer.h"

namespace {

double realMs() {
    return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

TEST(FramePacer, SleepingHoldsSixtyFramesPerSecond) {
    eng::sdl::FramePacer pacer(60, false, realMs);
    pacer.wait();
    const double start = realMs();
    for (int i = 0; i < 30; ++i) pacer.wait();
    const double elapsed = realMs() - start;
    EXPECT_GE(elapsed, 30 * 1000.0 / 60 - 5);  // the first wait may itself have woken a little late
    EXPECT_LT(elapsed, 30 * 1000.0 / 60 + 60);  // generous: a busy machine may wake the loop late
}

TEST(FramePacer, SlowFrameIsNotMadeUpByRushingTheNextOnes) {
    eng::sdl::FramePacer pacer(60, false, realMs);
    pacer.wait();
    SDL_Delay(100);  // a stall of several frames
    const double start = realMs();
    for (int i = 0; i < 3; ++i) pacer.wait();
    // Catching up would let these three through at once; starting afresh spaces them a frame apart.
    EXPECT_GE(realMs() - start, 3 * 1000.0 / 60 - 1);
}

TEST(FramePacer, VsyncThatDoesNotWaitFallsBackToSleeping) {
    // Each reading of this clock moves it on a little, so a pacer that sleeps ends its wait.
    double now = 0;
    eng::sdl::FramePacer pacer(60, true, [&now] { return now += 0.01; });
    for (int i = 0; i < 20; ++i) {
        now += 16.7;  // a real vsync: one display refresh per frame
        pacer.wait();
    }
    EXPECT_TRUE(pacer.usesVsync());
    for (int i = 0; i < 30; ++i) {
        now += 1;  // presents return at once
        pacer.wait();
    }
    EXPECT_FALSE(pacer.usesVsync());
}

}  // namespace
