#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A session recording read back for its replay: the whole text (a script for the headless runner;
// its header lines are comments to the script) and what the header says the run started from.
struct Recording {
    std::string script;
    std::vector<std::string> args;                             // the options of the recorded run
    std::vector<std::pair<std::string, std::string>> files;    // documents folder: name, contents

    // Null when the file cannot be read; an error text when its header is damaged.
    static std::optional<Recording> read(const std::filesystem::path& file, std::string& error);
    // Writes the files the recorded run started from into `documents`; false when one fails.
    bool restoreFiles(const std::filesystem::path& documents) const;
};
