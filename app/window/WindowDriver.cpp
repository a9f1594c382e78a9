/*
 * Plays parsed script commands into a window, one loop turn at a time. `beforeEvents` sits out a
 * pending wait or frame count, lets `readLive` refill the queue once it is played out, then hands
 * commands to `play` until one ends the turn or the run. Lines read live go through `check` before
 * they join the queue. False from `beforeEvents` means the run must end, and the reason has by
 * then been printed to standard error.
 */
#include "window/WindowDriver.h"

#if SNAKE_HAS_SDL

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <thread>

#include "input/DesktopKeys.h"
#include "sdl/SyntheticEvents.h"

std::optional<std::string> WindowDriver::check(const std::vector<harness::ScriptCommand>& commands) {
    using Kind = harness::ScriptCommand::Kind;
    for (const auto& c : commands) {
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

// Takes the commands as they are: the caller runs `check` on them first, for `play` turns none
// away by kind.
WindowDriver::WindowDriver(std::vector<harness::ScriptCommand> commands, Hooks hooks)
    : commands_(std::move(commands)), hooks_(std::move(hooks)) {}

void WindowDriver::followLive(int fd) {
    liveFd_ = fd;
    // The loop must go on drawing frames while the controller thinks.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

bool WindowDriver::readLive() {
    std::array<char, 4096> buffer{};
    // Reads until a whole line is in: a controller that sends faster than the game plays, or never
    // ends its line, is held to a line and a buffer at a time.
    while (liveText_.find('\n') == std::string::npos && liveText_.size() <= harness::kMaxLiveLineBytes) {
        const ssize_t got = read(liveFd_, buffer.data(), buffer.size());
        if (got > 0) {
            liveText_.append(buffer.data(), static_cast<std::size_t>(got));
            continue;
        }
        if (got == 0) {
            liveFd_ = -1;  // the controller is gone: play what is left, then nothing more arrives
            // Only text up to a newline is parsed below, so a last line that lacks one gets it
            // here.
            if (!liveText_.empty()) liveText_ += '\n';
        } else if (errno == EINTR) {
            continue;
        }
        break;  // nothing more for now (EAGAIN), or the end
    }
    std::size_t start = 0;
    // Measures the finished lines and the unfinished tail alike, before anything is parsed; one
    // line too long ends the run.
    for (int line = liveLines_ + 1;; ++line) {
        const std::size_t end = liveText_.find('\n', start);
        if ((end == std::string::npos ? liveText_.size() : end) - start > harness::kMaxLiveLineBytes) {
            std::cerr << harness::ScriptError{line, harness::liveLineTooLong()}.message() << "\n";
            return false;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Cuts after the last newline: of "ab\ncd", "ab\n" is parsed now and "cd" stays for a later
    // call.
    const std::size_t end = liveText_.rfind('\n');
    if (end == std::string::npos) return true;
    const std::string lines = liveText_.substr(0, end + 1);
    liveText_.erase(0, end + 1);
    auto parsed = harness::parseScript(lines);
    const int before = liveLines_;
    liveLines_ += static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
    if (auto* error = std::get_if<harness::ScriptError>(&parsed)) {
        error->line += before;
        std::cerr << error->message() << "\n";
        return false;
    }
    auto added = std::get<std::vector<harness::ScriptCommand>>(std::move(parsed));
    // Shifted before `check`, whose message quotes the line number.
    for (auto& c : added) c.line += before;
    if (const auto problem = check(added)) {
        std::cerr << *problem << "\n";
        return false;
    }
    commands_.insert(commands_.end(), added.begin(), added.end());
    return true;
}

bool WindowDriver::beforeEvents(double nowMs, eng::sdl::SyntheticEvents& events) {
    if (waitUntil_) {
        if (nowMs < *waitUntil_) return true;
        waitUntil_.reset();
    }
    // `frames 3` ends its own turn with 3 left; the next two turns count down to 2 and 1 and
    // return, and the third reaches 0 and plays on, so three frames have passed.
    if (framesLeft_ > 0 && --framesLeft_ > 0) return true;
    if (liveFd_ >= 0 && next_ >= commands_.size() && !readLive()) return false;
    while (next_ < commands_.size()) {
        // `next_` moves on before the command plays, so one that ends the turn is not played again
        // on the next.
        const Step step = play(commands_[next_++], nowMs, events);
        if (step != Step::Next) return step == Step::Frame;
    }
    return true;
}

bool WindowDriver::fail(int line, const std::string& reason) {
    std::cerr << harness::ScriptError{line, reason}.message() << "\n";
    return false;
}

bool WindowDriver::playPad(const harness::ScriptCommand& c, eng::sdl::SyntheticEvents& events) {
    if (c.padChange == harness::ScriptCommand::PadChange::Gone) {
        pads_.erase(c.pad);
        events.unplugPad(c.pad);
        return true;
    }
    // Only a controller not yet plugged in counts against the limit; lines for a known one still
    // pass at 16.
    if (!pads_.contains(c.pad) && pads_.size() >= kMostPads) {
        return fail(c.line, "a controller more than the " + std::to_string(kMostPads) +
                                " a window takes at once (unplug one first: pad N gone)");
    }
    // A new controller starts from a default state; each line changes the state held so far, and
    // the whole of it is sent.
    eng::GamepadState& state = pads_[c.pad];
    state = harness::padAfter(c, state);
    return events.pad(c.pad, state) || fail(c.line, "SDL has no virtual game controller to give");
}

WindowDriver::Step WindowDriver::play(const harness::ScriptCommand& c, double nowMs, eng::sdl::SyntheticEvents& events) {
    using Kind = harness::ScriptCommand::Kind;
    const auto unless = [](bool ok) { return ok ? Step::Next : Step::Stop; };
    switch (c.kind) {
        case Kind::Wait: waitUntil_ = nowMs + c.ms; return Step::Frame;
        case Kind::Frames:
            // Zero has to go straight on, since returning `Frame` would let one frame pass.
            if (c.count == 0) return Step::Next;
            framesLeft_ = c.count;
            return Step::Frame;
        case Kind::Frame:
            // Sleeps on the calling thread, so the loop itself stands still, unlike `wait`, which
            // lets frames go on.
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(c.ms));
            return Step::Frame;
        case Kind::Touch: events.touch(c.phase, c.x, c.y); return Step::Next;
        case Kind::Tap:
            events.touch(eng::TouchPhase::Began, c.x, c.y);
            events.touch(eng::TouchPhase::Ended, c.x, c.y);
            return Step::Next;
        case Kind::Key: events.key(std::string(desktopKeyName(c.key)), c.pressed); return Step::Next;
        case Kind::System: events.focus(c.event == eng::SystemEvent::Resume); return Step::Next;
        case Kind::Pad: return unless(playPad(c, events));
        // A hook that was not set counts as a failed write.
        case Kind::Dump: return unless((hooks_.dump && hooks_.dump(c.path)) || fail(c.line, "cannot write " + c.path));
        case Kind::Screenshot:
            return unless((hooks_.screenshot && hooks_.screenshot(c.path)) || fail(c.line, "cannot write screenshot " + c.path));
        // Ends the turn, so the window gets to read the quit event before any later command is
        // played.
        case Kind::Quit: events.quit(); return Step::Frame;
        case Kind::AdClose: return Step::Next;  // refused by `check`
    }
    return Step::Next;
}
#endif
