#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "options/AppOptions.h"
#include "platform/PlatformPlugins.h"
#include "recordings/SessionRecorder.h"

// The seed a recorded run plays with: the one given, or the clock's whole seconds, as the game itself
// would seed (a recording must know the seed it ran with).
std::uint64_t seedOf(const AppOptions& options);

// Writes the recording's header: what the run was (seed, device, platform, language, ads, version)
// and the options that make a headless replay start as it did, with the save files in `documents`.
void writeRecordingHeader(SessionRecorder& recorder, const AppOptions& options, const PluginChoices& plugins,
                          std::uint64_t seed, const std::string& language, const std::filesystem::path& documents);
