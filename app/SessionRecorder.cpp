#include "SessionRecorder.h"

#include <array>
#include <charconv>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/SafeFile.h"
#include "harness/Script.h"
#include "headless/HeadlessBackend.h"

namespace {

// The shortest text that reads back as the very same double.
std::string exact(double value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

}  // namespace

SessionRecorder::SessionRecorder(const std::filesystem::path& file)
    : out_(file, std::ios::binary | std::ios::trunc), lastFlush_(std::chrono::steady_clock::now()) {}

void SessionRecorder::writeHeader(const std::vector<std::string>& summary, const std::vector<std::string>& replayArgs,
                                  const std::filesystem::path& documents) {
    pending_ << "# Snake Snacks session recording\n";
    for (const auto& line : summary) pending_ << "# " << line << "\n";
    pending_ << "# replay it with: snake --headless --replay THIS_FILE [--dump-at-exit FILE]\n";
    pending_ << kArgsPrefix << nlohmann::json(replayArgs).dump() << "\n";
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
    pending_ << "frame " << exact(static_cast<double>(ticks) / eng::headless::HeadlessBackend::kTicksPerMs) << "\n";
    flushIfDue();
}

void SessionRecorder::touch(eng::TouchPhase phase, double x, double y) {
    lastX_ = x;
    lastY_ = y;
    pending_ << "touch " << eng::toString(phase) << " " << exact(x) << " " << exact(y) << "\n";
}

void SessionRecorder::touchCancelled() { touch(eng::TouchPhase::Cancelled, lastX_, lastY_); }

void SessionRecorder::system(eng::SystemEvent event) { pending_ << "system " << eng::toString(event) << "\n"; }

void SessionRecorder::key(game::Key key, bool pressed) {
    pending_ << "key " << harness::keyName(key) << (pressed ? " down" : " up") << "\n";
}

int SessionRecorder::mark() {
    pending_ << "# mark " << ++marks_ << "\n";
    flush();
    return marks_;
}

void SessionRecorder::flushIfDue() {
    if (std::chrono::steady_clock::now() - lastFlush_ >= std::chrono::seconds(1)) flush();
}

void SessionRecorder::flush() {
    out_ << pending_.str();
    pending_.str({});
    out_.flush();
    lastFlush_ = std::chrono::steady_clock::now();
}
