#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "AppOptions.h"
#include "BundleLocation.h"
#include "CommandLine.h"
#include "Config.h"
#include "HeadlessOptions.h"
#include "HeadlessRun.h"
#include "PlatformPlugins.h"
#include "engine/Runtime.h"

#if SNAKE_HAS_SDL
#include "sdl/SdlBackend.h"
#endif

// The game's entry takes over as soon as it exists; until then a demo shows that the window works.
#if __has_include("Main.h")
#include "DesktopKeys.h"
#include "Main.h"
#define SNAKE_HAS_GAME 1
#else
#include "Demo.h"
#define SNAKE_HAS_GAME 0
#endif

namespace {

static_assert(game::Config::kCanvasWidth == eng::Letterbox::kCanvas &&
                  game::Config::kCanvasHeight == eng::Letterbox::kCanvas,
              "the engine letter-boxes a 640 x 640 canvas");
static_assert(game::Config::kScaling == game::Scaling::Letterbox);
static_assert(!game::Config::kShowRuntimeErrors, "the app has no error pop-up: errors are only logged");

#if SNAKE_HAS_SDL

// Creates the folder if needed; empty when it cannot be had.
std::filesystem::path documentsFolder(const AppOptions& options) {
    if (!options.dataDir) return eng::sdl::SdlBackend::preferencePath("SnakeSnacks", "SnakeSnacks");
    std::error_code error;
    std::filesystem::create_directories(*options.dataDir, error);
    if (error || !std::filesystem::is_directory(*options.dataDir)) return {};
    return *options.dataDir;
}

eng::Settings deploymentSettings(const AppOptions& options) {
    eng::Settings settings = eng::Settings::fromEnvironment();
    if (options.settingsFile && !settings.loadFile(options.settingsFile->string())) {
        std::cerr << "snake: cannot read settings file " << *options.settingsFile << ", using the defaults\n";
    }
    return settings;
}

void startGame(eng::Runtime& runtime, eng::sdl::SdlBackend& backend, const AppOptions& options,
               const PluginChoices& plugins) {
    installPlugins(runtime, plugins);
#if SNAKE_HAS_GAME
    (void)runtime;
    game::startApp(options.seed);  // seeds (from the clock without a seed) and sends "start" itself
    backend.setKeyListener([](const std::string& keyName, bool pressed) {
        if (const auto key = desktopKey(keyName)) game::onKey(*key, pressed);
    });
#else
    (void)backend;
    buildDemo(runtime);
    if (options.seed) runtime.random().seed(*options.seed);
    runtime.events().dispatchSystem(eng::SystemEvent::Start);
#endif
}

// One frame after another: window and input events, the engine's frame, drawing, showing, waiting.
int runLoop(eng::Runtime& runtime, eng::sdl::SdlBackend& backend, const AppOptions& options) {
    int status = 0;
    int presented = 0;
    while (backend.pollEvents(runtime.touch(), runtime.events())) {
        runtime.frame();
        runtime.render();
        backend.present();
        if (options.frames) {
            // The benchmarks time the start-up up to this line.
            if (++presented == 1) std::cout << "first frame presented" << std::endl;
            if (presented >= *options.frames) break;
        }
        if (options.screenshotFile && runtime.now() >= options.screenshotAfterMs) {
            status = backend.saveScreenshot(*options.screenshotFile) ? 0 : 1;
            if (status != 0) std::cerr << "snake: cannot write " << *options.screenshotFile << "\n";
            break;
        }
        backend.waitForNextFrame();
    }
    runtime.events().dispatchSystem(eng::SystemEvent::Exit);
    return status;
}

int runWindow(const AppOptions& options, const PluginChoices& plugins) {
    const std::filesystem::path documents = documentsFolder(options);
    if (documents.empty()) {
        std::cerr << "snake: no documents folder" << (options.dataDir ? " at " + options.dataDir->string() : "")
                  << "\n";
        return 1;
    }
    eng::sdl::SdlBackend::Options screen;
    screen.deviceWidth = options.deviceWidth;
    screen.deviceHeight = options.deviceHeight;
    screen.safeInsets = options.safeInsets;
    screen.offscreen = options.screenshotFile.has_value() || options.frames.has_value();
    screen.audio = !screen.offscreen;  // a picture needs no sound
    screen.fullscreen = options.fullscreen;
    screen.title = game::Config::kDisplayName;
    screen.bundleDir = options.bundleDir ? *options.bundleDir : findBundle();
    screen.screenshotDir = documents;
    screen.platform = options.platform;
    screen.language = options.language ? *options.language : eng::sdl::SdlBackend::preferredLanguage();
    screen.framesPerSecond = game::Config::kFramesPerSecond;

    eng::sdl::SdlBackend backend(screen);
    eng::Runtime runtime(backend, {screen.bundleDir, documents, deploymentSettings(options)});
    // Errors the engine caught in a listener: the game goes on, the player sees nothing, the log tells.
    runtime.events().addErrorListener([](const std::string& message) { std::cerr << "snake: error: " << message << "\n"; });
    startGame(runtime, backend, options, plugins);
    return runLoop(runtime, backend, options);
}

#endif

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    HeadlessOptions headless;
    PluginChoices plugins;
    CommandLine commandLine;
    options.addTo(commandLine);
    plugins.addTo(commandLine);
    headless.addTo(commandLine);
    const std::vector<std::string> args(argv + 1, argv + argc);
    auto error = commandLine.parse(args);
    if (!error) error = options.validate();
    if (!error) error = headless.validate();
    if (error) {
        std::cerr << "snake: " << *error << "\n" << commandLine.usage("snake");
        return 2;
    }
    if (options.help) {
        std::cout << game::Config::kDisplayName << " " << game::Config::kAppVersion << "\n" << commandLine.usage("snake");
        return 0;
    }
    if (headless.headless) {
        try {
            return runHeadless(options, headless, plugins);
        } catch (const std::exception& e) {
            std::cerr << "snake: " << e.what() << "\n";
            return 1;
        }
    }
#if SNAKE_HAS_SDL
    try {
        return runWindow(options, plugins);
    } catch (const std::exception& e) {
        std::cerr << "snake: " << e.what() << "\n";
        return 1;
    }
#else
    std::cerr << "snake: built without the SDL window (SNAKE_WITH_SDL=OFF)\n";
    return 1;
#endif
}
