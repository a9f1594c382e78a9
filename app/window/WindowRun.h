#pragma once

#include "options/AppOptions.h"
#include "platform/PlatformPlugins.h"

// Plays the game in a window (or off-screen, for --screenshot, --frames and --offscreen), recorded
// with --record, driven by a script with --drive, until it is closed. Returns the exit status.
int runWindow(const AppOptions& options, PluginChoices plugins);
