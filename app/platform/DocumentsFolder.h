#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Makes the documents folder named on the command line where it does not exist yet; the reason when
// it cannot be had ("not a folder", "Permission denied").
std::optional<std::string> makeDocumentsFolder(const std::filesystem::path& folder);
// A fresh folder under the system's temporary folder, for runs that name none; the reason on failure.
std::optional<std::string> makeTemporaryFolder(std::filesystem::path& folder);
