#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "harness/Script.h"

// The drive script, checked whole before the window opens; the reason when it cannot be played.
std::variant<std::vector<harness::ScriptCommand>, std::string> readDriveScript(const std::filesystem::path& file);
