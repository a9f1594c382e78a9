#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The folder holding the executable, from the system; empty when unknown.
std::filesystem::path executableDir();

// The app bundle (Res/ and Fonts/): beside the executable in a build tree, or, for an installed game,
// in share/games/<name>/ next to the games/ folder holding the binary. Empty when none is found.
std::filesystem::path findBundle();

// The one line that stops the start when the bundle lacks a file the game cannot run without (the text
// table) or holds one it cannot read (a table without a header); nullopt when the bundle is whole enough to start. Missing pictures and sounds do not stop it:
// they show as placeholders and stay silent.
std::optional<std::string> bundleDefect(const std::filesystem::path& bundle);
