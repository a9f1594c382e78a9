/*
 * Finds the game's resource folder from the path of the running executable, which it reads from
 * Linux's `/proc`.
 */
#include "BundleLocation.h"

#include <system_error>

namespace {

bool isBundle(const std::filesystem::path& dir) {
    std::error_code error;
    return std::filesystem::is_regular_file(dir / "Res" / "script-1.csv", error);
}

}  // namespace

std::filesystem::path executableDir() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return self.parent_path();
}

std::filesystem::path findBundle() {
    const auto dir = executableDir();
    if (dir.empty()) return {};
    // A binary in `/usr/games` gives `/usr/games` first, then `/usr/share/games/` plus the install
    // name; the first folder holding the script file wins.
    for (const auto& candidate : {dir, dir.parent_path() / "share" / "games" / SNAKE_INSTALL_NAME}) {
        if (isBundle(candidate)) return candidate;
    }
    return {};
}
