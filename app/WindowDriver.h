#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "harness/Script.h"

namespace eng::sdl {
class SyntheticEvents;
}

// Plays an automation script into a live window as made-up mouse, keyboard and window events, on the
// real clock: the window reads them as it would a person's, so whatever the window does with input
// (recording included) is exercised. `wait MS` lets that much real time pass, `frames N` that many
// frames, `frame MS` stalls the loop for MS ms (a slow frame); touches press, drag and release the
// left mouse button; `system suspend|resume` take and give back the focus; `quit` closes the window.
class WindowDriver {
public:
    struct Hooks {
        std::function<bool(const std::string& path)> dump;
        std::function<bool(const std::string& path)> screenshot;
    };

    // Checks that every command has a window form; the reason otherwise.
    static std::optional<std::string> check(const std::vector<harness::ScriptCommand>& commands);

    WindowDriver(std::vector<harness::ScriptCommand> commands, Hooks hooks);

    // Called once per turn of the loop, before the window's events are read: sends what is due by
    // `nowMs` (the real clock). Returns false when a dump or screenshot could not be written.
    bool beforeEvents(double nowMs, eng::sdl::SyntheticEvents& events);
    bool isDone() const { return next_ >= commands_.size(); }

private:
    std::vector<harness::ScriptCommand> commands_;
    Hooks hooks_;
    std::size_t next_ = 0;
    std::optional<double> waitUntil_;
    long long framesLeft_ = 0;
};
