/*
 * Writes a running game's input and frame times as script text. Every call appends to `pending_`,
 * which keeps events in the order they came, and `flush` moves that text to the file. `frame` also
 * checks whether a flush is due, so events between frames wait for the next frame, a mark or an
 * explicit flush. `writeHeader` has to come before the first event, because `Recording::read`
 * stops looking for header lines at the first line that is not a comment.
 */
#include "SessionRecorder.h"

#include <array>
#include <charconv>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/plugins/CollectorSender.h"
#include "engine/plugins/LocalAnalytics.h"
#include "harness/Script.h"
#include "headless/HeadlessBackend.h"

namespace {

// The shortest text that reads back as the very same double.
std::string exact(double value) {
    std::array<char, 32> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), result.ptr};
}

// Files of the documents folder a replay must start from: the saves, the tracking answer and the
// analytics user. The analytics log (only appended to, never read back into the game), the sender's
// queue and pictures are left out.
bool belongsToStartState(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    // Matching the start of the name rather than all of it also leaves out files that add
    // something to these names, such as a suffix.
    if (name.rfind(eng::LocalAnalytics::kLogFile, 0) == 0) return false;
    if (name.rfind(eng::CollectorSender::kQueueFile, 0) == 0) return false;
    return file.extension() != ".png";
}

}  // namespace

SessionRecorder::SessionRecorder(const std::filesystem::path& file)
    : out_(file, std::ios::binary | std::ios::trunc), lastFlush_(std::chrono::steady_clock::now()) {}

void SessionRecorder::writeHeader(const std::vector<std::string>& summary, const std::vector<std::string>& replayArgs,
                                  const std::filesystem::path& documents) {
    pending_ << "# Snake Snacks session recording\n";
    for (const auto& line : summary) pending_ << "# " << line << "\n";
    pending_ << "# replay it with: snake --headless --replay THIS_FILE [--dump-at-exit FILE]\n";
    // Dumping as JSON escapes line breaks inside an argument, so the list stays on the single line
    // the reader expects.
    pending_ << kArgsPrefix << nlohmann::json(replayArgs).dump() << "\n";
    // With the error code, a documents folder that cannot be opened gives an empty loop and a
    // header without files, not an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(documents, error)) {
        if (!entry.is_regular_file() || !belongsToStartState(entry.path())) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        try {
            pending_ << kFilePrefix << nlohmann::json(entry.path().filename().string()).dump() << " "
                 << nlohmann::json(text).dump() << "\n";
        } catch (const nlohmann::json::exception&) {
            pending_ << "# not kept (not text): " << entry.path().filename().string() << "\n";
        }
    }
    flush();
}

void SessionRecorder::frame(std::int64_t ticks) {
    // Ticks become milliseconds, the unit of the script's `frame` command; `exact` adds no
    // rounding of its own when the number is turned into text.
    pending_ << "frame " << exact(static_cast<double>(ticks) / eng::headless::HeadlessBackend::kTicksPerMs) << "\n";
    flushIfDue();
}

void SessionRecorder::touch(eng::TouchPhase phase, double x, double y) {
    // Kept for `touchCancelled`, which is given no position of its own.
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
    // The number is raised before it is written, so the first mark is 1, and it is written as a
    // comment.
    pending_ << "# mark " << ++marks_ << "\n";
    flush();
    return marks_;
}

void SessionRecorder::flushIfDue() {
    if (std::chrono::steady_clock::now() - lastFlush_ >= std::chrono::seconds(1)) flush();
}

void SessionRecorder::flush() {
    out_ << pending_.str();
    // Without emptying the buffer, the next flush would write the same events again.
    pending_.str({});
    out_.flush();
    lastFlush_ = std::chrono::steady_clock::now();
}
