#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "AppOptions.h"
#include "BotOptions.h"
#include "BundleLocation.h"
#include "CollectorSetup.h"
#include "CommandLine.h"
#include "DataLock.h"
#include "DocumentsFolder.h"
#include "Config.h"
#include "HeadlessOptions.h"
#include "HeadlessRun.h"
#include "PlatformPlugins.h"
#include "Recording.h"
#include "SessionRecorder.h"
#include "engine/PlainText.h"
#include "engine/Runtime.h"
#include "engine/plugins/SimulatedTrackingPermission.h"
#include "harness/StateDump.h"
#include "harness/SteppedBackend.h"

#if SNAKE_HAS_SDL
#include <unistd.h>

#include "WindowDriver.h"
#include "sdl/SdlBackend.h"
#include "sdl/SyntheticEvents.h"
#endif

// The game's entry takes over as soon as it exists; until then a demo shows that the window works.
#if __has_include("Main.h")
#include "DesktopKeys.h"
#include "GamepadKeys.h"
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

// Seeds from the clock in whole seconds when no seed is given, as the game itself would: a recording
// must know the seed it ran with.
std::uint64_t seedOf(const AppOptions& options) {
    return options.seed.value_or(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count()));
}

// The options that make a headless run start as this window did.
std::vector<std::string> replayArguments(const AppOptions& options, const PluginChoices& plugins, std::uint64_t seed,
                                         const std::string& language, const std::filesystem::path& documents) {
    const eng::Insets& i = options.safeInsets;
    std::vector<std::string> args{"--seed",     std::to_string(seed),
                                  "--device",   std::to_string(options.deviceWidth) + "x" + std::to_string(options.deviceHeight),
                                  "--safe-insets", std::to_string(i.top) + "," + std::to_string(i.bottom) + "," +
                                                       std::to_string(i.left) + "," + std::to_string(i.right),
                                  "--platform", options.platform,
                                  "--lang",     language,
                                  "--ads",      plugins.adsMode};
    // The tracking answer of an earlier run is kept with the saves; the replay is given it as an answer.
    const auto tracking = plugins.trackingAnswer ? plugins.trackingAnswer
                                                 : eng::SimulatedTrackingPermission::readAnswer(documents / kTrackingFile);
    if (tracking && eng::plainText::isPlain(*tracking, PluginChoices::kMaxAnswerBytes))
        args.insert(args.end(), {"--tracking", *tracking});
    // No paths and no settings: the replay finds the bundle and the deployment settings where it runs.
    return args;
}

void writeRecordingHeader(SessionRecorder& recorder, const AppOptions& options, const PluginChoices& plugins,
                          std::uint64_t seed, const std::string& language, const std::filesystem::path& documents) {
    const eng::Insets& i = options.safeInsets;
    const std::vector<std::string> summary{
        "seed " + std::to_string(seed),
        "device " + options.device + " (" + std::to_string(options.deviceWidth) + " x " +
            std::to_string(options.deviceHeight) + " pixels, safe insets " + std::to_string(i.top) + "," +
            std::to_string(i.bottom) + "," + std::to_string(i.left) + "," + std::to_string(i.right) + ")",
        "platform " + options.platform + ", language " + language + ", ads " + plugins.adsMode +
            (plugins.trackingAnswer ? ", tracking answered " + *plugins.trackingAnswer : ""),
        std::string("version ") + game::Config::kAppVersion,
    };
    recorder.writeHeader(summary, replayArguments(options, plugins, seed, language, documents), documents,
                         plugins.system);
}

// What a windowed run needs besides the window: the recorder and the stepped clock when recording.
struct WindowSession {
    std::unique_ptr<SessionRecorder> recorder;
    std::unique_ptr<harness::SteppedBackend> stepped;
    std::unique_ptr<WindowDriver> driver;
    std::unique_ptr<eng::sdl::SyntheticEvents> synthetic;
    bool recordingFailureReported = false;
};

// The drive script, checked whole before the window opens; the reason when it cannot be played.
std::variant<std::vector<harness::ScriptCommand>, std::string> readDriveScript(const std::filesystem::path& file) {
    std::string problem;
    const auto text = harness::readScriptText(file.string(), problem);
    if (!text) return problem;
    auto parsed = harness::parseScript(*text);
    if (auto* error = std::get_if<harness::ScriptError>(&parsed)) return error->message(file.string());
    auto commands = std::get<std::vector<harness::ScriptCommand>>(std::move(parsed));
    if (auto problem = WindowDriver::check(commands)) return *problem;
    return commands;
}

void startGame(eng::Runtime& runtime, eng::sdl::SdlBackend& backend, std::optional<std::uint64_t> seed,
               const PluginChoices& plugins, SessionRecorder* recorder) {
    installPlugins(runtime, plugins, collectorSender(runtime.settings(), runtime.files().documentsDir(), false));
#if SNAKE_HAS_GAME
    (void)runtime;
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
#else
    (void)backend;
    (void)recorder;
    buildDemo(runtime);
    if (seed) runtime.random().seed(*seed);
    runtime.events().dispatchSystem(eng::SystemEvent::Start);
#endif
}

// Says once, when it happens, that the recording could not be written on; the game goes on.
void reportRecordingFailure(WindowSession& session) {
    if (session.recordingFailureReported || !session.recorder->failure()) return;
    std::cerr << "snake: " << *session.recorder->failure() << "; the recording stops here\n";
    session.recordingFailureReported = true;
}

// One frame after another: window and input events, the engine's frame, drawing, showing, waiting.
int runLoop(eng::Runtime& runtime, eng::sdl::SdlBackend& backend, const AppOptions& options, WindowSession& session) {
    int status = 0;
    int presented = 0;
    while (true) {
        if (session.driver && !session.driver->beforeEvents(backend.nowMs(), *session.synthetic)) {
            status = 2;
            break;
        }
        if (!backend.pollEvents(runtime.touch(), runtime.events())) break;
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
            if (presented >= *options.frames) break;
        }
        if (options.screenshotFile && runtime.now() >= options.screenshotAfterMs) {
            status = backend.saveScreenshot(*options.screenshotFile) ? 0 : 1;
            if (status != 0) std::cerr << "snake: cannot write the screenshot " << options.screenshotFile->string() << "\n";
            break;
        }
        backend.waitForNextFrame();
    }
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

// Every option of both front ends, each registered with the one command line.
struct AllOptions {
    AppOptions app;
    HeadlessOptions headless;
    BotOptions bot;
    PluginChoices plugins;
    CommandLine commandLine;

    AllOptions() {
        app.addTo(commandLine);
        plugins.addTo(commandLine);
        headless.addTo(commandLine);
        bot.addTo(commandLine);
    }
    AllOptions(const AllOptions&) = delete;  // the command line writes into these very members
    AllOptions& operator=(const AllOptions&) = delete;
};

// The game options a recording's header holds, parsed on their own: nothing there can name a path or a
// setting, and a value missing there cannot take one of the options typed after it.
std::optional<std::string> applyRecordedOptions(AllOptions& all, const Recording& replay) {
    CommandLine recorded;
    all.app.addGameOptionsTo(recorded);
    all.plugins.addTo(recorded);
    return recorded.parse(replay.args);
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write fails with EFBIG and is reported like any other failed
    // write; the signal would kill the run without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<Recording> replay;
    {
        AllOptions given;
        if (!given.commandLine.parse(args) && given.headless.replay) {
            std::string problem;
            replay = Recording::read(*given.headless.replay, problem);
            if (!replay) {
                std::cerr << "snake: " << problem << "\n";
                return 2;
            }
        }
    }
    AllOptions all;
    AppOptions& options = all.app;
    HeadlessOptions& headless = all.headless;
    PluginChoices& plugins = all.plugins;
    CommandLine& commandLine = all.commandLine;
    // A replay runs with the recorded run's game options first; those given here come after and win.
    if (replay) {
        if (auto problem = applyRecordedOptions(all, *replay)) {
            std::cerr << "snake: recording " << eng::plainText::printable(headless.replay->string()) << " line "
                      << replay->argsLine << ": " << *problem << "\n";
            return 2;
        }
        // The replay's analytics describe the system the recorded run's did.
        plugins.system = replay->system;
    }
    auto error = commandLine.parse(args);
    if (!error && headless.headless && (options.recordFile || options.driveScript)) {
        error = "--record and --drive are for the window, not --headless";
    }
    if (!error && !headless.headless && options.keepData) error = "--keep-data needs --headless";
    if (!error && options.mixFile && !headless.headless) error = "--mix needs --headless";
    if (!error) error = options.validate();
    if (!error) error = headless.validate(all.bot.minutes.has_value());
    if (!error) error = all.bot.validate(headless);
    if (error) {
        std::cerr << "snake: " << *error << "\n" << commandLine.usage("snake");
        return 2;
    }
    if (options.help) {
        std::cout << game::Config::kDisplayName << " " << game::Config::kAppVersion << "\n" << commandLine.usage("snake");
        return 0;
    }
    if (auto problem = options.loadSettings()) {
        std::cerr << "snake: " << *problem << "\n";
        return 2;
    }
    if (headless.headless) {
        try {
            if (all.bot.minutes) return runBot(options, all.bot, plugins);
            return runHeadless(options, headless, plugins, replay ? &*replay : nullptr);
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
