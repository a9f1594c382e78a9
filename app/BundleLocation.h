#pragma once

#include <filesystem>

// The folder holding the executable, from the system; empty when unknown.
std::filesystem::path executableDir();

// The app bundle (Res/ and Fonts/): beside the executable in a build tree, or, for an installed game,
// in share/games/<name>/ next to the games/ folder holding the binary. Empty when none is found.
std::filesystem::path findBundle();
