/*
 * Registers the app's options on a command line and stores the values they are given. Each handler
 * checks its own value during parsing and returns an error text, or nothing when it is accepted.
 * Combinations wait for validate, once everything has been parsed, and loadSettings comes last
 * because it needs the final settings path. The handlers keep `this` or a reference to a field, so
 * the AppOptions object must stay where it is for as long as the command line may call them.
 */
#include "options/AppOptions.h"

#include <array>
#include <charconv>
#include <sstream>

#include "engine/PlainText.h"

namespace {

struct DevicePreset {
    const char* name;
    int width, height;
    // In the order top, bottom, left, right, the same as --safe-insets takes them.
    eng::Insets safeInsets;
};

// Portrait screens to try the layout on; the tall phone has a notch at the top and a gesture bar below.
constexpr std::array kDevices{
    DevicePreset{"phone", 1080, 2160, {}},
    DevicePreset{"tall-phone", 1080, 2340, {130, 60, 0, 0}},
    DevicePreset{"tablet", 1536, 2048, {}},
    DevicePreset{"square", 1000, 1000, {}},
};

// The largest width or height --device accepts, itself included.
constexpr int kMaxPixels = 16384;
constexpr std::size_t kMaxCodeBytes = 64;  // a language code or a tracking answer

// The whole text has to be the number: \"12px\" fails because parsing stops at the p, and empty
// text or a value too large for T fails through the error code.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

// The handler holds a reference to `field`, not a copy, so the field must outlive it. An option
// given twice keeps the last path.
CommandLine::ValueHandler storePath(std::optional<std::filesystem::path>& field) {
    return [&field](const std::string& value) -> std::optional<std::string> {
        if (value.empty()) return "expected a path";
        field = value;
        return std::nullopt;
    };
}

}  // namespace

// Preset names are tried first, then the text is read as WIDTHxHEIGHT. The fields change only once
// the value is accepted, so a refused one leaves the earlier device in place.
std::optional<std::string> AppOptions::setDevice(const std::string& value) {
    for (const auto& preset : kDevices) {
        if (value == preset.name) {
            device = value;
            deviceWidth = preset.width;
            deviceHeight = preset.height;
            // Insets from --safe-insets win in either order: given earlier, the flag protects them
            // here; given later, setSafeInsets overwrites the preset's.
            if (!insetsGiven_) safeInsets = preset.safeInsets;
            return std::nullopt;
        }
    }
    const auto x = value.find('x');
    int w = 0, h = 0;
    // \"1080x2340\" splits into 1080 and 2340. A second x, as in \"10x20x30\", fails because
    // \"20x30\" is not wholly a number.
    if (x == std::string::npos || !parseNumber(value.substr(0, x), w) || !parseNumber(value.substr(x + 1), h) || w < 1 ||
        h < 1 || w > kMaxPixels || h > kMaxPixels) {
        return "expected a device name or WIDTHxHEIGHT in pixels, got \"" + value + "\"";
    }
    device = value;
    deviceWidth = w;
    deviceHeight = h;
    // Clears what an earlier preset left behind: tall-phone followed by 1000x1000 ends with no
    // insets instead of keeping 130 and 60.
    if (!insetsGiven_) safeInsets = {};
    return std::nullopt;
}

std::optional<std::string> AppOptions::setSafeInsets(const std::string& value) {
    // Parsed into a local array first, so a bad third number cannot leave the insets half changed.
    std::array<int, 4> v{};
    std::stringstream in(value);
    std::string part;
    std::size_t n = 0;
    const std::string error = "expected four pixel counts TOP,BOTTOM,LEFT,RIGHT";
    while (std::getline(in, part, ',')) {
        // The count is tested first, which keeps a fifth part from writing past the end of `v`.
        if (n == v.size() || !parseNumber(part, v[n]) || v[n] < 0) return error;
        ++n;
    }
    // Too few parts end up here: \"130,60\" leaves n at 2.
    if (n != v.size()) return error;
    safeInsets = {v[0], v[1], v[2], v[3]};
    // From now on setDevice leaves the insets alone, even when --device comes later.
    insetsGiven_ = true;
    return std::nullopt;
}

// Kept apart from addTo because main registers this group for a recording's header as well. An
// option added here can therefore be set by a recording, so one that names a file belongs in
// addTo.
void AppOptions::addGameOptionsTo(CommandLine& commandLine) {
    commandLine.addOption("--device", "NAME|WxH", "phone (default), tall-phone, tablet, square, or pixels as 1080x2340",
                          [this](const std::string& value) { return setDevice(value); });
    commandLine.addOption("--safe-insets", "T,B,L,R", "pixels of the screen under a notch or system bars",
                          [this](const std::string& value) { return setSafeInsets(value); });
    commandLine.addOption("--platform", "NAME", "android, ios or desktop (default)",
                          [this](const std::string& value) -> std::optional<std::string> {
                              if (value != "android" && value != "ios" && value != "desktop") {
                                  return "expected android, ios or desktop";
                              }
                              platform = value;
                              return std::nullopt;
                          });
    commandLine.addOption("--lang", "CODE", "interface language such as ko-KR (default: the system's)",
                          [this](const std::string& value) -> std::optional<std::string> {
                              // Checks only the form of the code, not whether a language of that
                              // name exists.
                              if (!eng::plainText::isPlain(value, kMaxCodeBytes) || value.empty()) return "expected a language code such as ko-KR";
                              language = value;
                              return std::nullopt;
                          });
    commandLine.addOption("--seed", "N", "seed of the random generator",
                          [this](const std::string& value) -> std::optional<std::string> {
                              // Unsigned and 64 bits wide, so a minus sign is refused and so is a
                              // number past the type's range.
                              std::uint64_t n = 0;
                              if (!parseNumber(value, n)) return "expected a whole number";
                              seed = n;
                              return std::nullopt;
                          });
}

void AppOptions::addTo(CommandLine& commandLine) {
    addGameOptionsTo(commandLine);
    commandLine.addFlag("--fullscreen", "start in full screen (F11 toggles)", [this] { fullscreen = true; });
    commandLine.addFlag("--offscreen", "draw without a window or display, silent (with --drive or --screenshot)",
                        [this] { offscreen = true; });
    commandLine.addOption("--data", "DIR", "documents folder for save files and screenshots", storePath(dataDir));
    commandLine.addFlag("--keep-data", "with --headless and no --data: keep the temporary documents folder, and say where",
                        [this] { keepData = true; });
    commandLine.addOption("--bundle", "DIR", "app bundle folder holding Res/ and Fonts/", storePath(bundleDir));
    commandLine.addOption("--settings", "FILE", "deployment settings (key = value lines)", storePath(settingsFile));
    commandLine.addOption("--screenshot", "FILE", "run off-screen, write a PNG of the screen and exit",
                          [this](const std::string& value) -> std::optional<std::string> {
                              screenshotFile = value;
                              return std::nullopt;
                          });
    commandLine.addOption("--after", "MS", "with --screenshot: how long to run first, on the real clock",
                          [this](const std::string& value) -> std::optional<std::string> {
                              // Read as a double, so fractions of a millisecond such as 2.5 are
                              // accepted.
                              double ms = 0;
                              if (!parseNumber(value, ms) || ms < 0) return "expected milliseconds";
                              screenshotAfterMs = ms;
                              // Remembers that the option was typed, so validate can ask for
                              // --screenshot whichever of the two came first.
                              afterGiven_ = true;
                              return std::nullopt;
                          });
    commandLine.addOption("--record", "FILE", "write the session as a script that replays it (F9 marks a moment)",
                          storePath(recordFile));
    commandLine.addOption("--dump-at-exit", "FILE", "write the state dump when the run ends", storePath(dumpAtExit));
    commandLine.addOption("--mix", "FILE.wav", "with --headless: write the run's sound, mixed as the game plays it, as a WAV file",
                          storePath(mixFile));
    commandLine.addOption("--drive", "FILE",
                          "play a script's touches, keys and waits into the window as its input "
                          "(\"-\": read live from standard input)",
                          storePath(driveScript));
    commandLine.addOption("--frames", "N", "run off-screen for N frames and exit; says when the first is shown",
                          [this](const std::string& value) -> std::optional<std::string> {
                              int n = 0;
                              if (!parseNumber(value, n) || n < 1) return "expected a whole number of frames";
                              frames = n;
                              return std::nullopt;
                          });
    commandLine.addFlag("--help", "show this help", [this] { help = true; });
}

// Runs after parsing because options may come in any order. The first conflict found is the one
// reported; those involving --headless are checked in main.
std::optional<std::string> AppOptions::validate() const {
    if (afterGiven_ && !screenshotFile) return "--after needs --screenshot";
    if (keepData && dataDir) return "--keep-data is for a run without --data (a folder given is always kept)";
    if (fullscreen && (screenshotFile || offscreen || frames)) return "--fullscreen makes no sense off-screen";
    return std::nullopt;
}

// Starts from the environment, then loads the file, if one was named, into the same settings. main
// calls this after answering --help, so an unusable settings file does not keep the help from
// being shown.
std::optional<std::string> AppOptions::loadSettings() {
    settings_ = eng::Settings::fromEnvironment();
    std::string error;
    if (settingsFile && !settings_.loadFile(settingsFile->string(), &error)) {
        return "cannot use the settings file " + eng::plainText::printable(settingsFile->string()) + ": " + error;
    }
    return std::nullopt;
}
