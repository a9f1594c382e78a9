/*
 * Finds the folder with the game's resources from the executable's own place, and tests whether
 * the text table in a bundle can be used. Failures come back as an empty path or a message, with
 * the error_code overloads keeping the file system queries from throwing.
 */
#include "platform/BundleLocation.h"

#include "Classes/Data/PropertyManager.h"
#include "engine/Files.h"

#include <system_error>

namespace {

bool isBundle(const std::filesystem::path& dir) {
    std::error_code error;
    return std::filesystem::is_regular_file(dir / "Res" / "script-1.csv", error);
}

}  // namespace

std::filesystem::path executableDir() {
    std::error_code error;
    // The link leads to the running binary itself, so neither the working folder nor the way the
    // program was called matters.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return self.parent_path();
}

std::filesystem::path findBundle() {
    const auto dir = executableDir();
    if (dir.empty()) return {};
    // The build tree's place is tried first. A binary in /usr/games has /usr as its folder's
    // parent, so the second try is under /usr/share/games.
    for (const auto& candidate : {dir, dir.parent_path() / "share" / "games" / SNAKE_INSTALL_NAME}) {
        if (isBundle(candidate)) return candidate;
    }
    return {};
}

std::optional<std::string> bundleDefect(const std::filesystem::path& bundle) {
    const std::string table = game::PropertyManager::path("script");
    if (bundle.empty()) {
        return "snake: cannot find the app bundle with its text table " + table + "; give it with --bundle DIR";
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(bundle / table, error)) {
        return "snake: the app bundle lacks its text table " + table + " (looked in " + bundle.string() + ")";
    }
    const auto lines = eng::Files(bundle, {}).readLines(table);
    if (!lines) return "snake: cannot read the app bundle's text table " + (bundle / table).string();
    // The table is parsed only for its error; the result is dropped.
    if (const auto refused = game::PropertyManager::parse(*lines, game::PropertyManager::kSeparator).error) {
        return "snake: the app bundle's text table " + (bundle / table).string() + " cannot be used: " + *refused;
    }
    return std::nullopt;
}
