#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace eng {
class Runtime;
}

namespace harness {

// The whole state of a run as one JSON document: clock, scene, registry, layout, the home and game
// controllers, coins, best score, ads, the save files as they are on disk, the analytics log, every
// sound played and every error report. Field names are the game's own, indices 1-based, and every
// value comes from the runtime's clock or state, so identical runs give identical dumps.
nlohmann::json dumpState(eng::Runtime& runtime);

// The dump as written to a file or standard output: one value per line, so files compare line by line.
std::string stateDumpText(const nlohmann::json& state);
// Writes the dump of the state now into `file`; false, with the reason in `error`, when it cannot be
// written whole.
bool writeStateDump(eng::Runtime& runtime, const std::filesystem::path& file, std::string* error = nullptr);

}  // namespace harness
