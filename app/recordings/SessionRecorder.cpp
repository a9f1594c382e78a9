/*
 * Collects a run's events as script lines in memory and appends them to the recording in batches.
 * `writeHeader` comes first, since the reader stops looking for header lines at the first script
 * command; the event methods then add to the shared buffer in call order. `frame` also flushes
 * when a second has passed, while `mark` and the destructor flush at once. The first failed write
 * sets `failure_`, and text after it is dropped.
 */
#include "recordings/SessionRecorder.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/SafeFile.h"
#include "harness/Script.h"
#include "headless/HeadlessBackend.h"

namespace {

// The shortest text that reads back as the very same double.
std::string exact(double value) {
    // Without a precision, to_chars picks the fewest digits that read back alike: 0.1 gives "0.1".
    // No double needs more than 24 characters this way, so 32 are enough and the error code is not
    // looked at.
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

}  // namespace

SessionRecorder::SessionRecorder(const std::filesystem::path& file)
    : file_(file),
      fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)),
      lastFlush_(std::chrono::steady_clock::now()) {}

SessionRecorder::~SessionRecorder() {
    flush();
    if (fd_ >= 0) ::close(fd_);
}

void SessionRecorder::writeHeader(const std::vector<std::string>& summary, const std::vector<std::string>& replayArgs,
                                  const std::filesystem::path& documents,
                                  const std::optional<eng::SystemDescription>& system) {
    pending_ << "# Snake Snacks session recording\n";
    for (const auto& line : summary) pending_ << "# " << line << "\n";
    pending_ << "# replay it with: snake --headless --replay THIS_FILE [--dump-at-exit FILE]\n";
    pending_ << kArgsPrefix << nlohmann::json(replayArgs).dump() << "\n";
    // Indent -1 keeps the JSON on one line, as the reader takes each header entry from a single
    // line.
    if (system) pending_ << kSystemPrefix << system->toJson().dump(-1, ' ', true) << "\n";
    // Only the save files: settings, notes, dumps, logs and the analytics identity stay where they are.
    for (const char* name : kSaveFiles) {
        const eng::SafeFile::Read read =
            eng::SafeFile::read(documents / name, eng::Files::kMaxJsonBytes, "a save file", eng::SafeFile::Links::Refuse);
        if (!read.text) continue;  // missing, or no plain file: left out
        try {
            pending_ << kFilePrefix << nlohmann::json(name).dump() << " " << nlohmann::json(*read.text).dump() << "\n";
        } catch (const nlohmann::json::exception&) {
            pending_ << "# not kept (not text): " << name << "\n";
        }
    }
    flush();
}

void SessionRecorder::frame(std::int64_t ticks) {
    // The cast comes before the division, so that parts of a millisecond are kept.
    pending_ << "frame " << exact(static_cast<double>(ticks) / eng::headless::HeadlessBackend::kTicksPerMs) << "\n";
    flushIfDue();
}

void SessionRecorder::touch(eng::TouchPhase phase, double x, double y) {
    lastX_ = x;
    lastY_ = y;
    pending_ << "touch " << eng::toString(phase) << " " << exact(x) << " " << exact(y) << "\n";
}

// A cancel brings no position, but its script line has one, so the last touch's is repeated (0 0
// if there was none).
void SessionRecorder::touchCancelled() { touch(eng::TouchPhase::Cancelled, lastX_, lastY_); }

void SessionRecorder::system(eng::SystemEvent event) { pending_ << "system " << eng::toString(event) << "\n"; }

void SessionRecorder::key(game::Key key, bool pressed) {
    pending_ << "key " << harness::keyName(key) << (pressed ? " down" : " up") << "\n";
}

void SessionRecorder::pad(int pad, const std::optional<eng::GamepadState>& state) {
    // Only a controller with an entry is written as gone, so a second unplug report adds no line.
    // Once erased, it starts from a blank state when it comes back.
    if (!state) {
        if (pads_.erase(pad) > 0) pending_ << "pad " << pad << " gone\n";
        return;
    }
    // A controller seen for the first time gets a default state here, and its first lines are the
    // differences from that.
    eng::GamepadState& last = pads_[pad];
    for (const auto button : harness::kPadButtons) {
        if (last.held(button) != state->held(button)) {
            pending_ << "pad " << pad << " " << harness::padButtonName(button) << (state->held(button) ? " down" : " up")
                     << "\n";
        }
    }
    if (last.stickX != state->stickX || last.stickY != state->stickY) {
        pending_ << "pad " << pad << " stick " << exact(state->stickX) << " " << exact(state->stickY) << "\n";
    }
    last = *state;
}

int SessionRecorder::mark() {
    pending_ << "# mark " << ++marks_ << "\n";
    flush();
    return marks_;
}

void SessionRecorder::flushIfDue() {
    if (std::chrono::steady_clock::now() - lastFlush_ >= std::chrono::seconds(1)) flush();
}

bool SessionRecorder::flush() {
    lastFlush_ = std::chrono::steady_clock::now();
    // Emptied before the checks, so that text that cannot be written does not pile up for the rest
    // of the run.
    const std::string text = pending_.str();
    pending_.str({});
    // A file that never opened also gives false, but leaves `failure_` empty; `isOpen` tells that
    // case.
    if (failure_ || fd_ < 0) return false;
    // After a failed write the file may end inside a line: nothing more is added, so that what is
    // there still replays up to the failure.
    if (!text.empty() && !eng::SafeFile::append(fd_, text)) {
        failure_ = "cannot write the recording " + file_.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
