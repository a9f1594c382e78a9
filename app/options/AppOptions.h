#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "options/CommandLine.h"
#include "engine/Letterbox.h"
#include "engine/Settings.h"

// What the window app is asked to do at start.
struct AppOptions {
    // The device screen shown in the window, in pixels, with the part a notch or bars cover.
    std::string device = "phone";
    int deviceWidth = 1080, deviceHeight = 2160;
    eng::Insets safeInsets;
    bool fullscreen = false;
    bool offscreen = false;  // draw without a window or display (scripted runs, screenshots)
    std::optional<std::filesystem::path> dataDir;    // documents folder (save files, screenshots)
    bool keepData = false;  // a headless run's temporary documents folder stays after the run
    std::optional<std::filesystem::path> bundleDir;  // Res/ and Fonts/
    std::optional<std::filesystem::path> settingsFile;
    std::string platform = "desktop";
    std::optional<std::string> language;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> screenshotFile;
    double screenshotAfterMs = 0;
    std::optional<std::filesystem::path> recordFile;  // the session, written as a replayable script
    std::optional<std::filesystem::path> dumpAtExit;
    std::optional<std::filesystem::path> mixFile;  // headless only
    std::optional<std::filesystem::path> driveScript;  // input played into the window on the real clock  // the state dump once the run is over
    // Off-screen: stop after this many presented frames (start-up and memory measurements).
    std::optional<int> frames;
    bool help = false;

    // Registers the window app's options, each writing into this object.
    void addTo(CommandLine& commandLine);
    // Only the options that shape the game itself (seed, device, insets, platform, language): what a
    // recording may set for its replay. `addTo` registers these too.
    void addGameOptionsTo(CommandLine& commandLine);
    // Checks options that only make sense together; an error message otherwise.
    std::optional<std::string> validate() const;
    // Reads the environment's deployment settings and those of the settings file named; the reason
    // when that file cannot be used (a file the user named is never silently left out).
    std::optional<std::string> loadSettings();
    // What loadSettings read.
    const eng::Settings& deploymentSettings() const { return settings_; }

private:
    // --device and --safe-insets: the reason when the value is not one.
    std::optional<std::string> setDevice(const std::string& value);
    std::optional<std::string> setSafeInsets(const std::string& value);
    eng::Settings settings_;
    bool insetsGiven_ = false;
    bool afterGiven_ = false;
};
