/*
 * Feeds a script to a live window, one loop turn at a time. `check` is meant to run first, since
 * `beforeEvents` relies on it for the commands a window cannot take. Each turn first lets a
 * running wait or frame count finish, then sends commands until one of them ends the turn. The
 * code is built only with SDL.
 */
#include "WindowDriver.h"

#if SNAKE_HAS_SDL

#include <chrono>
#include <iostream>
#include <thread>

#include "DesktopKeys.h"
#include "sdl/SyntheticEvents.h"

std::optional<std::string> WindowDriver::check(const std::vector<harness::ScriptCommand>& commands) {
    using Kind = harness::ScriptCommand::Kind;
    for (const auto& c : commands) {
        // The lambda turns the switch into a single value; kinds not listed pass.
        const bool fits = [&] {
            switch (c.kind) {
                case Kind::Touch: return c.phase != eng::TouchPhase::Cancelled;
                case Kind::System: return c.event == eng::SystemEvent::Suspend || c.event == eng::SystemEvent::Resume;
                case Kind::AdClose: return false;
                default: return true;
            }
        }();
        if (!fits) {
            return harness::ScriptError{c.line, "a window cannot be sent this (touch cancelled, system start, exit "
                                                "or open, ad close)"}
                .message();
        }
    }
    return std::nullopt;
}

WindowDriver::WindowDriver(std::vector<harness::ScriptCommand> commands, Hooks hooks)
    : commands_(std::move(commands)), hooks_(std::move(hooks)) {}

bool WindowDriver::beforeEvents(double nowMs, eng::sdl::SyntheticEvents& events) {
    using Kind = harness::ScriptCommand::Kind;
    if (waitUntil_) {
        if (nowMs < *waitUntil_) return true;
        waitUntil_.reset();
    }
    // With `frames 2`, the turn that reads the command returns, the next one counts 2 down to 1
    // and returns, and the one after reaches 0 and carries on: two turns later.
    if (framesLeft_ > 0 && --framesLeft_ > 0) return true;
    while (next_ < commands_.size()) {
        // `next_` moves on before the command runs, so a turn that returns early resumes with the
        // following command.
        const auto& c = commands_[next_++];
        switch (c.kind) {
            case Kind::Wait:
                waitUntil_ = nowMs + c.ms;
                return true;
            case Kind::Frames:
                // Leaves only the switch, so `frames 0` goes straight on to the next command
                // without costing a turn.
                if (c.count == 0) break;
                framesLeft_ = c.count;
                return true;
            case Kind::Frame:
                // Blocks the calling thread on purpose: the loop itself has to stall to make a
                // slow frame.
                std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(c.ms));
                return true;
            case Kind::Touch: events.touch(c.phase, c.x, c.y); break;
            case Kind::Tap:
                events.touch(eng::TouchPhase::Began, c.x, c.y);
                events.touch(eng::TouchPhase::Ended, c.x, c.y);
                break;
            case Kind::Key: events.key(std::string(desktopKeyName(c.key)), c.pressed); break;
            // `check` lets through only suspend and resume, so anything but resume means losing
            // the focus.
            case Kind::System: events.focus(c.event == eng::SystemEvent::Resume); break;
            case Kind::Dump:
                // An unset hook counts as a failed write. The hook runs at once, before the window
                // reads events sent earlier in this turn; put `frames 1` in between for a dump
                // that follows them.
                if (!hooks_.dump || !hooks_.dump(c.path)) {
                    std::cerr << harness::ScriptError{c.line, "cannot write " + c.path}.message() << "\n";
                    return false;
                }
                break;
            case Kind::Screenshot:
                if (!hooks_.screenshot || !hooks_.screenshot(c.path)) {
                    std::cerr << harness::ScriptError{c.line, "cannot write screenshot " + c.path}.message() << "\n";
                    return false;
                }
                break;
            case Kind::Quit:
                events.quit();
                return true;
            case Kind::AdClose: break;  // refused by `check`
        }
    }
    return true;
}
#endif
