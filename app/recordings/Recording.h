#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/plugins/SystemDescription.h"
#include "harness/Script.h"

// A session recording read back for its replay: the whole text (a script for the headless runner;
// its header lines are comments to the script) and what the header says the run started from.
//
// A recording is someone else's bug report, so it is read as untrusted input: its header may carry
// only the game's own options (`kGameOptions`, each with a value), the four save files by plain
// name and the system description the run's analytics sent. Anything else in the header is refused with its line number, and so is a line of its body that
// would write a file: a replay writes only the save files (its own --dump-at-exit is the user's).
struct Recording {
    static constexpr std::uintmax_t kMaxBytes = 64u << 20;  // some twenty hours of play
    static constexpr std::array<const char*, 7> kGameOptions{"--seed",  "--device", "--safe-insets", "--platform",
                                                             "--lang",  "--ads",    "--tracking"};

    std::string script;
    std::vector<std::string> args;                           // the game options of the recorded run
    int argsLine = 0;                                        // the header line that holds them
    std::vector<std::pair<std::string, std::string>> files;  // save files: name, contents
    std::optional<eng::SystemDescription> system;            // what the recorded run's analytics described

    // Null with the reason in `error` ("FILE line N: ...") when the file cannot be read or its header
    // asks for more than a recording may.
    static std::optional<Recording> read(const std::filesystem::path& file, std::string& error);
    // The first line of the recording's script that would write a file (a `dump` to a path, a
    // `screenshot`), with the reason; none when it only plays input (a `dump -` only prints).
    static std::optional<harness::ScriptError> writingLine(const std::vector<harness::ScriptCommand>& script);
    // Writes the save files the recorded run started from into `documents`; the reason when one fails.
    std::optional<std::string> restoreFiles(const std::filesystem::path& documents) const;
};
