#pragma once

#include <functional>

namespace eng::sdl {

// Holds the loop to a steady frame rate. With vsync the present already waits for the display, so
// the pacer only checks that it really does (a virtual display may present at once) and falls back
// to sleeping when it does not. Sleeping aims at fixed deadlines so that small overshoots do not add up.
class FramePacer {
public:
    using Clock = std::function<double()>;      // ms
    using Sleep = std::function<void(double)>;  // sleeps about that many ms; 0 just yields

    // Without `sleep`, the thread sleeps through SDL.
    FramePacer(int framesPerSecond, bool vsync, Clock clock, Sleep sleep = {});
    // Call once per frame, after presenting: returns when the next frame is due.
    void wait();
    bool usesVsync() const { return vsync_; }
    double frameMs() const { return frameMs_; }

private:
    double frameMs_;
    bool vsync_;
    Clock clock_;
    Sleep sleep_;
    double nextDue_ = -1;
    double lastWait_ = -1;
    int quickFrames_ = 0;  // consecutive vsync frames that came far too early
};

}  // namespace eng::sdl
