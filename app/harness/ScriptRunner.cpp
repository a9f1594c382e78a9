/*
 * Plays parsed commands one after another against the engine. Time moves only through step, which
 * advances the virtual clock and then runs one frame; the other commands act between frames at the
 * current time. Work outside the engine goes through the hooks, and a failure there is written to
 * the error stream and ends the run with status 2. The unplayed part of a wait and the state of
 * the scripted controllers last as long as the runner, so lines played live build on the ones
 * before.
 */
#include "harness/ScriptRunner.h"

#include <cmath>
#include <istream>
#include <ostream>
#include <string>

#include "engine/Runtime.h"
#include "engine/SafeFile.h"
#include "harness/StateDump.h"
#include "headless/HeadlessBackend.h"

namespace harness {

namespace {
// Waits are counted in the headless clock's ticks, so the carried remainder stays exact.
constexpr double kTicksPerMs = eng::headless::HeadlessBackend::kTicksPerMs;
// One frame in ticks. "wait 10" is 600 ticks and plays no frame; a second one makes 1200, which
// plays one frame and carries 200.
constexpr long long kFrameTicks = 1000;  // 1000/60 ms
}  // namespace

// The backend, the runtime and both streams are kept by reference and must outlive the runner.
ScriptRunner::ScriptRunner(eng::headless::HeadlessBackend& backend, eng::Runtime& runtime, RunnerHooks hooks,
                           std::ostream& out, std::ostream& err)
    : backend_(backend), runtime_(runtime), hooks_(std::move(hooks)), out_(out), err_(err) {}

void ScriptRunner::step(double ms) {
    // The clock moves first, so the frame already sees its new time.
    backend_.advance(ms);
    runtime_.frame();
}

void ScriptRunner::wait(double ms) {
    // Rounding to whole ticks happens once per wait; from there on it is integer arithmetic, so
    // many short waits don't drift.
    carry_ += std::llround(ms * kTicksPerMs);
    while (carry_ >= kFrameTicks) {
        step(kFrameMs);
        carry_ -= kFrameTicks;
    }
}

bool ScriptRunner::writeDump(const std::string& path, std::string& error) {
    const std::string text = stateDumpText(hooks_.dump ? hooks_.dump() : nlohmann::json::object());
    if (path == "-") {
        out_ << text;
        // Flushed at once so that a driver waiting for the dump gets it before it sends its next
        // line, and so that a write error shows in the test below.
        out_.flush();
        if (!out_) error = "standard output refused it";
        return static_cast<bool>(out_);
    }
    return eng::SafeFile::write(path, text, &error);
}

int ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    for (const auto& c : commands) {
        // A status of 0 also ends the loop: that is `quit`. The caller can't tell it from reaching
        // the end of the list.
        if (const auto status = play(c)) return *status;
    }
    return 0;
}

int ScriptRunner::fail(int line, const std::string& reason) {
    err_ << ScriptError{line, reason}.message(source_) << "\n";
    return 2;
}

void ScriptRunner::playPad(const ScriptCommand& c) {
    if (c.padChange == ScriptCommand::PadChange::Gone) {
        pads_.erase(c.pad);
        if (hooks_.pad) hooks_.pad(c.pad, std::nullopt);
        return;
    }
    // The first line for a controller creates its entry at the default state; later lines add to
    // it, so a held button stays held while the stick moves. The hook gets the full state, not the
    // change.
    eng::GamepadState& state = pads_[c.pad];
    state = padAfter(c, state);
    if (hooks_.pad) hooks_.pad(c.pad, state);
}

std::optional<int> ScriptRunner::play(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Wait: wait(c.ms); break;
        case Kind::Frames:
            // Whole frames, independent of carry_: what an earlier wait left over stays for the
            // next wait.
            for (long long i = 0; i < c.count; ++i) step(kFrameMs);
            break;
        case Kind::Frame: step(c.ms); break;
        case Kind::Touch: runtime_.touch().inject(c.phase, c.x, c.y); break;
        case Kind::Tap:
            // Both phases are injected with no frame stepped between them.
            runtime_.touch().inject(eng::TouchPhase::Began, c.x, c.y);
            runtime_.touch().inject(eng::TouchPhase::Ended, c.x, c.y);
            break;
        case Kind::System: runtime_.events().dispatchSystem(c.event); break;
        case Kind::Key:
            if (hooks_.key) hooks_.key(c.key, c.pressed);
            break;
        case Kind::Pad: playPad(c); break;
        case Kind::AdClose:
            // A missing hook counts as a failure here and for screenshots, while key and pad lines
            // without a hook do nothing.
            if (!hooks_.closeAd || !hooks_.closeAd()) return fail(c.line, "no advertisement is showing");
            break;
        case Kind::Dump: {
            std::string error;
            if (!writeDump(c.path, error)) return fail(c.line, "cannot write the dump " + c.path + ": " + error);
            break;
        }
        case Kind::Screenshot:
            if (!hooks_.screenshot || !hooks_.screenshot(c.path)) return fail(c.line, "cannot write screenshot " + c.path);
            break;
        case Kind::Quit: return 0;
    }
    return std::nullopt;
}

namespace {
// The next line of `in` without its "\n", read a byte at a time so that a line never grows past the
// limit; false at the end of the input, `tooLong` when the limit came first.
bool nextLiveLine(std::istream& in, std::string& text, bool& tooLong) {
    text.clear();
    tooLong = false;
    std::streambuf& buffer = *in.rdbuf();
    for (auto c = buffer.sbumpc(); c != std::streambuf::traits_type::eof(); c = buffer.sbumpc()) {
        if (c == '\n') return true;
        // Tested before the byte is added: a line of exactly 65536 bytes passes if its newline
        // comes next, and one more byte is refused.
        if (text.size() == kMaxLiveLineBytes) {
            tooLong = true;
            return true;
        }
        text.push_back(static_cast<char>(c));
    }
    // A last line without a newline still counts as a line.
    return !text.empty();
}
}  // namespace

int ScriptRunner::runLive(std::istream& in) {
    std::string text;
    bool tooLong = false;
    for (int line = 1; nextLiveLine(in, text, tooLong); ++line) {
        if (tooLong) {
            err_ << ScriptError{line, liveLineTooLong()}.message(source_) << "\n";
            return 2;
        }
        // The text is a single line, so parseScript numbers it 1; the real number is put in for
        // errors here and in the commands below.
        auto parsed = parseScript(text);
        if (const auto* error = std::get_if<ScriptError>(&parsed)) {
            err_ << ScriptError{line, error->reason}.message(source_) << "\n";
            return 2;
        }
        auto& commands = std::get<std::vector<ScriptCommand>>(parsed);
        bool quit = false;
        for (auto& command : commands) {
            command.line = line;
            quit = quit || command.kind == ScriptCommand::Kind::Quit;
        }
        // run gives 0 both for `quit` and for a line that simply ended, hence the separate flag.
        if (const int status = run(commands); status != 0 || quit) return status;
    }
    return 0;
}

}  // namespace harness
