/*
 * Hands out sound ids that are one-based positions in the list of loaded paths, with 0 for
 * failure, and logs valid plays with the clock's current time.
 */
#include <filesystem>

#include "headless/HeadlessBackend.h"

namespace eng::headless {

int RecordingAudio::load(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    paths_.push_back(path);
    return static_cast<int>(paths_.size());
}

void RecordingAudio::play(int soundId) {
    if (soundId < 1 || soundId > static_cast<int>(paths_.size())) return;
    played_.push_back({paths_[static_cast<std::size_t>(soundId - 1)], clock_});
    if (listener_) listener_(played_.back());
}

}  // namespace eng::headless
