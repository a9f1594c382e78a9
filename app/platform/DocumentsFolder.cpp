/*
 * Makes the folder a run keeps its files in, either at a given path or under a fresh name. Both
 * functions return nullopt on success and a reason otherwise.
 */
#include "platform/DocumentsFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

std::optional<std::string> makeDocumentsFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return error.message();
    if (!std::filesystem::is_directory(folder, error)) return "not a folder";
    return std::nullopt;
}

std::optional<std::string> makeTemporaryFolder(std::filesystem::path& folder) {
    std::error_code error;
    const auto temporary = std::filesystem::temp_directory_path(error);
    if (error) return "no temporary folder: " + error.message();
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string;
    // afterwards it holds the new folder's name.
    std::string pattern = (temporary / "snake-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::string("cannot make a folder in ") + temporary.string() + ": " + std::strerror(errno);
    folder = pattern;
    return std::nullopt;
}
