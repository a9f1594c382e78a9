#pragma once

#include <optional>
#include <string>

#include "options/CommandLine.h"
#include "options/HeadlessOptions.h"

// A headless run played by the bot instead of a script: `--bot MINUTES` of game time.
struct BotOptions {
    std::optional<double> minutes;
    bool extremeTouches = false;   // touches far off screen, at the corners, thousands in a frame
    bool checkInvariants = false;  // score, coins, best score and saves checked after every frame

    void addTo(CommandLine& commandLine);
    std::optional<std::string> validate(const HeadlessOptions& headless) const;
};
