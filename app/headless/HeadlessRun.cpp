#include "headless/HeadlessRun.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/BundleLocation.h"
#include "platform/CollectorSetup.h"
#include "platform/DataLock.h"
#include "platform/DocumentsFolder.h"
#include "input/GamepadKeys.h"
#include "Main.h"
#include "recordings/MixRecording.h"
#include "headless/RemovedAtExit.h"
#include "engine/Letterbox.h"
#include "engine/Runtime.h"
#include "harness/Bot.h"
#include "harness/Invariants.h"
#include "harness/ScriptRunner.h"
#include "harness/StateDump.h"
#include "headless/HeadlessBackend.h"

#if SNAKE_HAS_SDL
#include "sdl/SdlBackend.h"
#endif

namespace {

// The documents folder: the one named, or a new temporary one. Empty, with the reason, when it cannot be had.
std::filesystem::path headlessDocumentsFolder(const AppOptions& options, std::string& why) {
    std::filesystem::path folder;
    if (!options.dataDir) {
        if (auto problem = makeTemporaryFolder(folder)) {
            why = *problem;
            return {};
        }
        return folder;
    }
    if (auto problem = makeDocumentsFolder(*options.dataDir)) {
        why = "at " + options.dataDir->string() + ": " + *problem;
        return {};
    }
    return *options.dataDir;
}

eng::DeviceInfo deviceInfo(const AppOptions& options) {
    const auto box = eng::Letterbox::fit(options.deviceWidth, options.deviceHeight, options.safeInsets);
    eng::DeviceInfo info;
    info.platform = options.platform;
    info.language = options.language.value_or("en-US");
    info.visibleWidth = static_cast<float>(box.visibleWidth);
    info.visibleHeight = static_cast<float>(box.visibleHeight);
    info.safeWidth = static_cast<float>(box.safeWidth);
    info.safeHeight = static_cast<float>(box.safeHeight);
    return info;
}

#if SNAKE_HAS_SDL
// Screenshots draw the headless run's display tree through the window's renderer, off-screen, so the
// pixels are the window's own. The renderer is made on the first screenshot.
class Screenshotter {
public:
    Screenshotter(const AppOptions& options, std::filesystem::path bundle)
        : options_(options), bundle_(std::move(bundle)) {}

    bool take(eng::Runtime& runtime, const std::string& file) {
        if (!backend_) {
            eng::sdl::SdlBackend::Options screen;
            screen.deviceWidth = options_.deviceWidth;
            screen.deviceHeight = options_.deviceHeight;
            screen.safeInsets = options_.safeInsets;
            screen.offscreen = true;
            screen.audio = false;
            screen.bundleDir = bundle_;
            backend_ = std::make_unique<eng::sdl::SdlBackend>(screen);
        }
        runtime.renderTo(backend_->renderer());
        return backend_->saveScreenshot(file);
    }

private:
    const AppOptions& options_;
    std::filesystem::path bundle_;
    std::unique_ptr<eng::sdl::SdlBackend> backend_;
};
#endif

// The game time a script plays: what its waits and frames add up to.
double playedMs(const std::vector<harness::ScriptCommand>& commands) {
    using Kind = harness::ScriptCommand::Kind;
    double ms = 0;
    for (const auto& c : commands) {
        if (c.kind == Kind::Wait || c.kind == Kind::Frame) ms += c.ms;
        if (c.kind == Kind::Frames) ms += static_cast<double>(c.count) * harness::ScriptRunner::kFrameMs;
    }
    return ms;
}

// True, saying why, when the mix asked for cannot hold the run: told before the run starts.
bool mixRefused(const AppOptions& options, double playMs) {
    const auto problem = options.mixFile ? MixRecording::tooLong(playMs) : std::nullopt;
    if (problem) std::cerr << "snake: " << *problem << "\n";
    return problem.has_value();
}

// Starts the game on the headless backend (a replay's save files restored first) and hands it to
// `play`, which returns the exit status.
int withHeadlessGame(const AppOptions& options, PluginChoices plugins, const Recording* replay,
                     const std::function<int(eng::headless::HeadlessBackend&, eng::Runtime&, std::uint64_t seed,
                                             const std::filesystem::path& bundle)>& play) {
    const std::filesystem::path bundle = options.bundleDir ? *options.bundleDir : findBundle();
    if (bundle.empty()) {
        std::cerr << "snake: cannot find the app bundle (Res/, Fonts/); give it with --bundle DIR\n";
        return 1;
    }
    if (const auto defect = bundleDefect(bundle)) {
        std::cerr << *defect << "\n";
        return 1;
    }
    std::string why;
    const std::filesystem::path documents = headlessDocumentsFolder(options, why);
    if (documents.empty()) {
        std::cerr << "snake: no documents folder " << why << "\n";
        return 1;
    }
    // Declared before everything that writes into the folder, so it goes after all of them are done.
    RemovedAtExit temporary;
    if (!options.dataDir) {
        if (options.keepData) {
            std::cerr << "snake: the documents folder " << documents.string() << " stays after the run (--keep-data)\n";
        } else {
            temporary.set(documents);
        }
    }
    DataLock lock;
    if (auto problem = lock.take(documents)) {
        std::cerr << "snake: " << *problem << "\n";
        return 1;
    }
    if (replay) {
        if (auto problem = replay->restoreFiles(documents)) {
            std::cerr << "snake: cannot restore the recorded save files into " << documents.string() << ": " << *problem
                      << "\n";
            return 1;
        }
    }
    eng::Settings settings = options.deploymentSettings();

    // Without --seed the seed comes from the wall clock, as on a phone; it is printed so a run can be redone.
    const std::uint64_t seed = options.seed.value_or(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count()));

    eng::headless::HeadlessBackend backend(deviceInfo(options));
    eng::Runtime runtime(backend, {bundle, documents, std::move(settings)});
    // As in the window: errors the engine caught (a missing picture among them) go to the log, also
    // those raised before analytics exists to take them.
    runtime.events().addErrorListener([](const std::string& message) { std::cerr << "snake: error: " << message << "\n"; });
    plugins.deterministicSeed = seed;
    installPlugins(runtime, plugins, collectorSender(runtime.settings(), documents, true));
    std::optional<MixRecording> mix;
    if (options.mixFile) mix.emplace(backend.recordedAudio());
    game::startApp(seed);
    int status = play(backend, runtime, seed, bundle);
    // Each failed save has been told with its reason; a run that lost one did not succeed.
    if (status == 0 && runtime.files().failedSaves() > 0) status = 1;
    if (mix) {
        std::string problem;
        const auto written = mix->write(*options.mixFile, problem);
        if (!written) {
            std::cerr << "snake: cannot write the mix: " << problem << "\n";
            return status == 0 ? 1 : status;
        }
        const nlohmann::json line = {{"mix", options.mixFile->string()},
                                     {"peakDbfs", std::round(written->peakDbfs * 100) / 100},
                                     {"fullScaleSamples", written->fullScaleSamples},
                                     {"starts", written->starts}};
        std::cout << line.dump() << std::endl;
    }
    std::string dumpError;
    if (options.dumpAtExit && !harness::writeStateDump(runtime, *options.dumpAtExit, &dumpError)) {
        std::cerr << "snake: cannot write the state dump " << options.dumpAtExit->string() << ": " << dumpError << "\n";
        status = status == 0 ? 1 : status;
    }
    // The app ends as the window's does (the session's end is logged and sent), after the dump: what
    // a run shows stays what it played.
    runtime.events().dispatchSystem(eng::SystemEvent::Exit);
    return status;
}

}  // namespace

int runHeadless(const AppOptions& options, const HeadlessOptions& headless, PluginChoices plugins,
                const Recording* replay) {
    // "-": the lines are played as they arrive on standard input, each checked on its own.
    const bool live = !replay && *headless.script == "-";
    std::string problem;
    const auto text = live     ? std::optional<std::string>("")
                      : replay ? std::optional<std::string>(replay->script)
                               : harness::readScriptText(headless.script->string(), problem);
    if (!text) {
        std::cerr << "snake: " << problem << "\n";
        return 2;
    }
    const std::filesystem::path& file = replay ? *headless.replay : *headless.script;
    const std::string source = file == "-" ? "standard input" : file.string();
    auto parsed = harness::parseScript(*text);
    if (auto* error = std::get_if<harness::ScriptError>(&parsed)) {
        std::cerr << "snake: " << error->message(source) << "\n";
        return 2;
    }
    const auto& commands = std::get<std::vector<harness::ScriptCommand>>(parsed);
    if (replay) {
        if (const auto refused = Recording::writingLine(commands)) {
            std::cerr << "snake: " << refused->message("recording " + source) << "\n";
            return 2;
        }
    }
    // A script read live may play any length: its mix stops at the most a WAV file holds.
    if (!live && mixRefused(options, playedMs(commands))) return 2;

    return withHeadlessGame(
        options, std::move(plugins), replay,
        [&](eng::headless::HeadlessBackend& backend, eng::Runtime& runtime, std::uint64_t,
            const std::filesystem::path& bundle) {
            harness::RunnerHooks hooks;
            hooks.dump = [&runtime] { return harness::dumpState(runtime); };
            hooks.key = [](game::Key key, bool pressed) { game::onKey(key, pressed); };
            auto pads = std::make_shared<GamepadKeys>([](game::Key key, bool pressed) { game::onKey(key, pressed); });
            hooks.pad = [pads](int pad, const std::optional<eng::GamepadState>& state) { pads->report(pad, state); };
            hooks.closeAd = [&runtime] {
                auto* network = dynamic_cast<eng::SimulatedAdNetwork*>(runtime.plugins().ads.get());
                return network && network->close();
            };
#if SNAKE_HAS_SDL
            Screenshotter screenshotter(options, bundle);
            hooks.screenshot = [&](const std::string& file) { return screenshotter.take(runtime, file); };
#else
            (void)bundle;
#endif
            harness::ScriptRunner runner(backend, runtime, std::move(hooks), std::cout, std::cerr);
            runner.setSource(source);
            return live ? runner.runLive(std::cin) : runner.run(commands);
        });
}

int runBot(const AppOptions& options, const BotOptions& bot, PluginChoices plugins) {
    if (mixRefused(options, *bot.minutes * 60000)) return 2;
    return withHeadlessGame(options, std::move(plugins), nullptr,
                            [&](eng::headless::HeadlessBackend& backend, eng::Runtime& runtime, std::uint64_t seed,
                                const std::filesystem::path&) {
                                harness::Bot player(backend, runtime, seed);
                                player.setExtremeTouches(bot.extremeTouches);
                                std::optional<harness::Invariants> invariants;
                                if (bot.checkInvariants) {
                                    invariants.emplace(runtime);
                                    player.setAfterFrame([&invariants] { invariants->check(); });
                                }
                                nlohmann::json summary = player.play(*bot.minutes).toJson();
                                if (invariants) summary["invariants"] = invariants->toJson();
                                std::cout << summary.dump() << std::endl;
                                return invariants && invariants->violationCount() > 0 ? 1 : 0;
                            });
}
