/*
 * Loads a sound from the bundle folder through the device, where an id of 0 means failure.
 */
#include "engine/Audio.h"

#include <filesystem>

namespace eng {

std::optional<Sound> Audio::load(const std::string& relPath) {
    const std::string path = (std::filesystem::path(bundleDir_) / relPath).string();
    const int id = device_.load(path);
    if (id == 0) return std::nullopt;
    return Sound{id, relPath};
}

}  // namespace eng
