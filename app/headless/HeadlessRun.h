#pragma once

#include "options/AppOptions.h"
#include "options/BotOptions.h"
#include "options/HeadlessOptions.h"
#include "platform/PlatformPlugins.h"
#include "recordings/Recording.h"

// Plays a script on the headless backend: checks the whole script first (exit 2 and nothing run when a
// line is malformed), then starts the game and runs it. A replay plays the recording's script, from the
// save files the recorded run started with. Returns the exit status.
int runHeadless(const AppOptions& options, const HeadlessOptions& headless, PluginChoices plugins,
                const Recording* replay = nullptr);

// Lets the bot play for the given game time on the headless backend, then prints its summary as one
// JSON line. Returns the exit status.
int runBot(const AppOptions& options, const BotOptions& bot, PluginChoices plugins);
