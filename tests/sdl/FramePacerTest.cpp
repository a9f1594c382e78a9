#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "sdl/FramePacer.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60;

// A clock that only sleeping moves on (by at least a hundredth of a ms, so yielding ends too).
struct FakeTime {
    double now = 0;
    eng::sdl::FramePacer pacer(bool vsync) {
        return eng::sdl::FramePacer(60, vsync, [this] { return now; }, [this](double ms) { now += std::max(ms, 0.01); });
    }
};

TEST(FramePacer, IdleFramesComeOneFrameTimeApart) {
    FakeTime time;
    auto pacer = time.pacer(false);
    for (int i = 0; i < 30; ++i) pacer.wait();
    EXPECT_NEAR(time.now, 30 * kFrameMs, 0.05);
}

TEST(FramePacer, WorkInAFrameIsPartOfItsTime) {
    FakeTime time;
    auto pacer = time.pacer(false);
    pacer.wait();
    const double start = time.now;
    for (int i = 0; i < 10; ++i) {
        time.now += 10;  // a frame's own work
        pacer.wait();
    }
    EXPECT_NEAR(time.now - start, 10 * kFrameMs, 0.05);
}

TEST(FramePacer, SlowFrameIsNotMadeUpByRushingTheNextOnes) {
    FakeTime time;
    auto pacer = time.pacer(false);
    pacer.wait();
    time.now += 100;  // a stall of several frames
    pacer.wait();
    const double afterStall = time.now;
    pacer.wait();
    pacer.wait();
    // Catching up would let these through at once; starting afresh spaces them a frame apart.
    EXPECT_NEAR(time.now - afterStall, 2 * kFrameMs, 0.05);
}

TEST(FramePacer, VsyncThatDoesNotWaitFallsBackToSleeping) {
    FakeTime time;
    auto pacer = time.pacer(true);
    for (int i = 0; i < 20; ++i) {
        time.now += kFrameMs;  // a real vsync: one display refresh per frame, the pacer adds nothing
        pacer.wait();
    }
    EXPECT_TRUE(pacer.usesVsync());
    EXPECT_NEAR(time.now, 20 * kFrameMs, 1e-9);
    for (int i = 0; i < 30; ++i) {
        time.now += 1;  // presents return at once
        pacer.wait();
    }
    EXPECT_FALSE(pacer.usesVsync());
}

TEST(FramePacer, OnTheRealClockFramesAreNeverEarly) {
    const auto realMs = [] {
        return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 /
               static_cast<double>(SDL_GetPerformanceFrequency());
    };
    eng::sdl::FramePacer pacer(60, false, realMs);
    const double start = realMs();
    for (int i = 0; i < 10; ++i) pacer.wait();
    EXPECT_GE(realMs() - start, 10 * kFrameMs - 0.5);  // how late a busy machine wakes it is not ours to test
}

}  // namespace
