#include "window/WindowRun.h"

#if SNAKE_HAS_SDL
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Config.h"
#include "Main.h"
#include "engine/Runtime.h"
#include "harness/StateDump.h"
#include "harness/SteppedBackend.h"
#include "input/DesktopKeys.h"
#include "input/GamepadKeys.h"
#include "platform/BundleLocation.h"
#include "platform/CollectorSetup.h"
#include "platform/DataLock.h"
#include "platform/DocumentsFolder.h"
#include "recordings/RecordingHeader.h"
#include "recordings/SessionRecorder.h"
#include "sdl/SdlBackend.h"
#include "sdl/SyntheticEvents.h"
#include "window/DriveScript.h"
#include "window/WindowDriver.h"

namespace {

// Creates the folder if needed; empty, with the reason, when it cannot be had.
std::filesystem::path windowDocumentsFolder(const AppOptions& options, std::string& why) {
    if (!options.dataDir) {
        std::string problem;
        auto folder = eng::sdl::SdlBackend::preferencePath("SnakeSnacks", "SnakeSnacks", &problem);
        if (folder.empty()) why = "for the saves: " + (problem.empty() ? "the system gave none" : problem);
        return folder;
    }
    if (auto problem = makeDocumentsFolder(*options.dataDir)) {
        why = "at " + options.dataDir->string() + ": " + *problem;
        return {};
    }
    return *options.dataDir;
}

// Why a window could not be seen, when it could not: over ssh or in a plain console there is no
// display, and SDL would still find a driver for a window nobody sees, which then runs until killed.
// A video driver the user names (SDL_VIDEODRIVER, the dummy one of the tests among them) is theirs to
// choose.
std::optional<std::string> missingDisplay() {
#ifdef __linux__
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        return "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set); --headless plays "
               "without a window, --offscreen draws without one";
    }
#endif
    return std::nullopt;
}

// What a windowed run needs besides the window: the recorder and the stepped clock when recording.
struct WindowSession {
    std::unique_ptr<SessionRecorder> recorder;
    std::unique_ptr<harness::SteppedBackend> stepped;
    std::unique_ptr<WindowDriver> driver;
    std::unique_ptr<eng::sdl::SyntheticEvents> synthetic;
    bool recordingFailureReported = false;
};

void startGame(eng::Runtime& runtime, eng::sdl::SdlBackend& backend, std::optional<std::uint64_t> seed,
               const PluginChoices& plugins, SessionRecorder* recorder) {
    installPlugins(runtime, plugins, collectorSender(runtime.settings(), runtime.files().documentsDir(), false));
    game::startApp(seed);  // seeds (from the clock without a seed) and sends "start" itself
    backend.setKeyListener([recorder](const std::string& keyName, bool pressed) {
        if (recorder && keyName == "F9") {
            if (pressed) std::cerr << "snake: mark " << recorder->mark() << "\n";
            return;
        }
        if (const auto key = desktopKey(keyName)) {
            if (recorder) recorder->key(*key, pressed);
            game::onKey(*key, pressed);
        }
    });
    // Controllers are recorded as they report, so a replay turns them into keys the same way.
    auto pads = std::make_shared<GamepadKeys>([](game::Key key, bool pressed) { game::onKey(key, pressed); });
    backend.setGamepadListener([recorder, pads](int pad, const std::optional<eng::GamepadState>& state) {
        if (recorder) recorder->pad(pad, state);
        pads->report(pad, state);
    });
}

// Says once, when it happens, that the recording could not be written on; the game goes on.
void reportRecordingFailure(WindowSession& session) {
    if (session.recordingFailureReported || !session.recorder->failure()) return;
    std::cerr << "snake: " << *session.recorder->failure() << "; the recording stops here\n";
    session.recordingFailureReported = true;
}

// One frame: window and input events, the engine's frame, drawing, showing, waiting. The exit status
// once the run ends with it.
std::optional<int> runFrame(eng::Runtime& runtime, eng::sdl::SdlBackend& backend, const AppOptions& options,
                            WindowSession& session, int& presented) {
    if (session.driver && !session.driver->beforeEvents(backend.nowMs(), *session.synthetic)) return 2;
    if (!backend.pollEvents(runtime.touch(), runtime.events())) return 0;
    if (session.stepped) {
        const auto ticks = session.stepped->step();
        session.recorder->frame(ticks);
        reportRecordingFailure(session);
    }
    runtime.frame();
    runtime.render();
    backend.present();
    if (options.frames) {
        // The benchmarks time the start-up up to this line.
        if (++presented == 1) std::cout << "first frame presented" << std::endl;
        if (presented >= *options.frames) return 0;
    }
    if (options.screenshotFile && runtime.now() >= options.screenshotAfterMs) {
        if (backend.saveScreenshot(*options.screenshotFile)) return 0;
        std::cerr << "snake: cannot write the screenshot " << options.screenshotFile->string() << "\n";
        return 1;
    }
    backend.waitForNextFrame();
    return std::nullopt;
}

// The run's end: the exit event, the recording's last lines and the state dump, each of which can turn
// a good exit status into a failed one.
int endRun(eng::Runtime& runtime, const AppOptions& options, WindowSession& session, int status) {
    if (session.recorder) session.recorder->system(eng::SystemEvent::Exit);
    runtime.events().dispatchSystem(eng::SystemEvent::Exit);
    if (session.recorder) {
        session.recorder->flush();
        reportRecordingFailure(session);
        if (session.recorder->failure() && status == 0) status = 1;
    }
    std::string dumpError;
    if (options.dumpAtExit && !harness::writeStateDump(runtime, *options.dumpAtExit, &dumpError)) {
        std::cerr << "snake: cannot write the state dump " << options.dumpAtExit->string() << ": " << dumpError << "\n";
        if (status == 0) status = 1;
    }
    return status;
}

// One frame after another until the run ends.
int runLoop(eng::Runtime& runtime, eng::sdl::SdlBackend& backend, const AppOptions& options, WindowSession& session) {
    int presented = 0;
    std::optional<int> status;
    while (!status) status = runFrame(runtime, backend, options, session, presented);
    return endRun(runtime, options, session, *status);
}

}  // namespace

int runWindow(const AppOptions& options, PluginChoices plugins) {
    const bool offscreen = options.offscreen || options.screenshotFile.has_value() || options.frames.has_value();
    if (const auto problem = offscreen ? std::nullopt : missingDisplay()) {
        std::cerr << "snake: " << *problem << "\n";
        return 1;
    }
    std::string why;
    const std::filesystem::path documents = windowDocumentsFolder(options, why);
    if (documents.empty()) {
        std::cerr << "snake: no documents folder " << why << "\n";
        return 1;
    }
    // Held until the process ends: a second window on these saves stops here and touches nothing.
    DataLock lock;
    if (auto problem = lock.take(documents)) {
        std::cerr << "snake: " << *problem << "\n";
        return 1;
    }
    eng::sdl::SdlBackend::Options screen;
    screen.deviceWidth = options.deviceWidth;
    screen.deviceHeight = options.deviceHeight;
    screen.safeInsets = options.safeInsets;
    screen.offscreen = offscreen;
    screen.audio = !screen.offscreen;  // a picture needs no sound
    screen.fullscreen = options.fullscreen;
    screen.title = game::Config::kDisplayName;
    screen.bundleDir = options.bundleDir ? *options.bundleDir : findBundle();
    // Checked before the window opens and the logo shows.
    if (const auto defect = bundleDefect(screen.bundleDir)) {
        std::cerr << *defect << "\n";
        return 1;
    }
    screen.screenshotDir = documents;
    screen.platform = options.platform;
    screen.language = options.language ? *options.language : eng::sdl::SdlBackend::preferredLanguage();
    screen.framesPerSecond = game::Config::kFramesPerSecond;

    WindowSession session;
    std::vector<harness::ScriptCommand> drive;
    // "-": the commands arrive on standard input while the window plays.
    const bool driveLive = options.driveScript && *options.driveScript == "-";
    if (options.driveScript && !driveLive) {
        auto read = readDriveScript(*options.driveScript);
        if (auto* problem = std::get_if<std::string>(&read)) {
            std::cerr << "snake: " << *problem << "\n";
            return 2;
        }
        drive = std::get<std::vector<harness::ScriptCommand>>(std::move(read));
    }
    std::optional<std::uint64_t> seed = options.seed;
    plugins.system = eng::SystemDescription::ofThisLinux();  // as the collector's SDKs describe this machine
    if (options.recordFile) {
        session.recorder = std::make_unique<SessionRecorder>(*options.recordFile);
        if (!session.recorder->isOpen()) {
            std::cerr << "snake: cannot write the recording " << options.recordFile->string() << ": "
                      << std::strerror(errno) << "\n";
            return 1;
        }
        // The run a replay can repeat: a known seed and analytics ids and times that follow from it.
        seed = seedOf(options);
        plugins.deterministicSeed = seed;
        writeRecordingHeader(*session.recorder, options, plugins, *seed, screen.language, documents);
        if (session.recorder->failure()) {
            std::cerr << "snake: " << *session.recorder->failure() << "\n";
            return 1;
        }
    }

    eng::sdl::SdlBackend backend(screen);
    eng::Backend* engineBackend = &backend;
    if (session.recorder) {
        session.stepped = std::make_unique<harness::SteppedBackend>(backend);
        engineBackend = session.stepped.get();
        SessionRecorder& recorder = *session.recorder;
        backend.input().setObserver({
            [&recorder](eng::TouchPhase phase, double x, double y) { recorder.touch(phase, x, y); },
            [&recorder] { recorder.touchCancelled(); },
            [&recorder](eng::SystemEvent event) { recorder.system(event); },
        });
    }
    eng::Runtime runtime(*engineBackend, {screen.bundleDir, documents, options.deploymentSettings()});
    // Errors the engine caught in a listener: the game goes on, the player sees nothing, the log tells.
    runtime.events().addErrorListener([](const std::string& message) { std::cerr << "snake: error: " << message << "\n"; });
    if (options.driveScript) {
        session.synthetic = std::make_unique<eng::sdl::SyntheticEvents>(backend.input());
        WindowDriver::Hooks hooks;
        hooks.dump = [&runtime](const std::string& path) {
            if (path != "-") return harness::writeStateDump(runtime, path);
            std::cout << harness::stateDumpText(harness::dumpState(runtime)) << std::flush;
            return true;
        };
        hooks.screenshot = [&backend](const std::string& path) { return backend.saveScreenshot(path); };
        session.driver = std::make_unique<WindowDriver>(std::move(drive), std::move(hooks));
        if (driveLive) session.driver->followLive(STDIN_FILENO);
    }
    startGame(runtime, backend, seed, plugins, session.recorder.get());
    return runLoop(runtime, backend, options, session);
}

#endif
