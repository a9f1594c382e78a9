#pragma once

#include <filesystem>
#include <optional>

#include "options/CommandLine.h"

// What a headless run is asked to do: no window, no audio device, the virtual clock.
struct HeadlessOptions {
    bool headless = false;
    std::optional<std::filesystem::path> script;  // "-" reads standard input
    std::optional<std::filesystem::path> replay;  // a session recording: its script and its settings

    void addTo(CommandLine& commandLine);
    // `otherDriver`: something else (the bot) plays the run, so no script is needed.
    std::optional<std::string> validate(bool otherDriver = false) const;
};
