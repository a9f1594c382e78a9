#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Gamepad.h"
#include "harness/Script.h"

namespace eng::sdl {
class SyntheticEvents;
}

// Plays an automation script into a live window as made-up mouse, keyboard and window events, on the
// real clock: the window reads them as it would a person's, so whatever the window does with input
// (recording included) is exercised. `wait MS` lets that much real time pass, `frames N` that many
// frames, `frame MS` stalls the loop for MS ms (a slow frame); touches press, drag and release the
// left mouse button; `pad` lines work SDL virtual controllers; `system suspend|resume` take and give
// back the focus; `quit` closes the window.
// Live, the commands come from a file descriptor (standard input) as a controlling program writes
// them: it reads the state a `dump -` printed and decides what to send next, like a player watching.
class WindowDriver {
public:
    struct Hooks {
        std::function<bool(const std::string& path)> dump;
        std::function<bool(const std::string& path)> screenshot;
    };

    // The most controllers a script keeps plugged in at once, as a machine has ports for them: each is
    // a virtual joystick SDL makes and scans, and thousands would hold the window for minutes.
    static constexpr std::size_t kMostPads = 16;

    // Checks that every command has a window form; the reason otherwise.
    static std::optional<std::string> check(const std::vector<harness::ScriptCommand>& commands);

    WindowDriver(std::vector<harness::ScriptCommand> commands, Hooks hooks);
    // Reads further commands from `fd` (made non-blocking) whenever those given so far are played,
    // until its end.
    void followLive(int fd);

    // Called once per turn of the loop, before the window's events are read: sends what is due by
    // `nowMs` (the real clock). Returns false when a dump or screenshot could not be written, or SDL
    // gave no virtual controller.
    bool beforeEvents(double nowMs, eng::sdl::SyntheticEvents& events);
    bool isDone() const { return next_ >= commands_.size() && liveFd_ < 0; }

private:
    // Appends the complete lines that have arrived; false when one is not a command for a window.
    bool readLive();
    // What a command leaves the frame to: the next command, this frame's events, or the run's end.
    enum class Step { Next, Frame, Stop };
    Step play(const harness::ScriptCommand& command, double nowMs, eng::sdl::SyntheticEvents& events);
    // A controller's line; false when the run ends there.
    bool playPad(const harness::ScriptCommand& command, eng::sdl::SyntheticEvents& events);
    // Tells a run-time error of the script's line; false, for the run ends there.
    static bool fail(int line, const std::string& reason);

    std::vector<harness::ScriptCommand> commands_;
    Hooks hooks_;
    std::size_t next_ = 0;
    std::optional<double> waitUntil_;
    long long framesLeft_ = 0;
    int liveFd_ = -1;
    std::string liveText_;  // the start of a line still being written
    int liveLines_ = 0;
    std::map<int, eng::GamepadState> pads_;  // what each scripted controller holds
};
