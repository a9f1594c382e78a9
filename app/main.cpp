#include <csignal>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Config.h"
#include "engine/Letterbox.h"
#include "engine/PlainText.h"
#include "headless/HeadlessRun.h"
#include "options/AppOptions.h"
#include "options/BotOptions.h"
#include "options/CommandLine.h"
#include "options/HeadlessOptions.h"
#include "platform/PlatformPlugins.h"
#include "recordings/Recording.h"
#include "window/WindowRun.h"

// Chooses the run the command line asks for: the window, a headless script or replay, or the bot.
namespace {

static_assert(game::Config::kCanvasWidth == eng::Letterbox::kCanvas &&
                  game::Config::kCanvasHeight == eng::Letterbox::kCanvas,
              "the engine letter-boxes a 640 x 640 canvas");
static_assert(game::Config::kScaling == game::Scaling::Letterbox);
static_assert(!game::Config::kShowRuntimeErrors, "the app has no error pop-up: errors are only logged");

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

// The recording a --replay names, read before the options are parsed for good (its game options
// come first); the exit status when it cannot be read.
std::optional<int> readReplay(const std::vector<std::string>& args, std::optional<Recording>& replay) {
    AllOptions given;
    if (given.commandLine.parse(args) || !given.headless.replay) return std::nullopt;
    std::string problem;
    replay = Recording::read(*given.headless.replay, problem);
    if (replay) return std::nullopt;
    std::cerr << "snake: " << problem << "\n";
    return 2;
}

// What the options given together cannot ask for; none when they fit.
std::optional<std::string> optionsProblem(const AllOptions& all) {
    const AppOptions& options = all.app;
    const HeadlessOptions& headless = all.headless;
    if (headless.headless && (options.recordFile || options.driveScript)) {
        return "--record and --drive are for the window, not --headless";
    }
    if (!headless.headless && options.keepData) return "--keep-data needs --headless";
    if (options.mixFile && !headless.headless) return "--mix needs --headless";
    if (auto error = options.validate()) return error;
    if (auto error = headless.validate(all.bot.minutes.has_value())) return error;
    return all.bot.validate(headless);
}

// Parses and checks the whole command line, a replay's recorded options first; the exit status when
// the run ends there (an error, --help).
std::optional<int> parseOptions(AllOptions& all, const std::vector<std::string>& args, const std::optional<Recording>& replay) {
    // A replay runs with the recorded run's game options first; those given here come after and win.
    if (replay) {
        if (auto problem = applyRecordedOptions(all, *replay)) {
            std::cerr << "snake: recording " << eng::plainText::printable(all.headless.replay->string()) << " line "
                      << replay->argsLine << ": " << *problem << "\n";
            return 2;
        }
        // The replay's analytics describe the system the recorded run's did.
        all.plugins.system = replay->system;
    }
    auto error = all.commandLine.parse(args);
    if (!error) error = optionsProblem(all);
    if (error) {
        std::cerr << "snake: " << *error << "\n" << all.commandLine.usage("snake");
        return 2;
    }
    if (all.app.help) {
        std::cout << game::Config::kDisplayName << " " << game::Config::kAppVersion << "\n" << all.commandLine.usage("snake");
        return 0;
    }
    if (auto problem = all.app.loadSettings()) {
        std::cerr << "snake: " << *problem << "\n";
        return 2;
    }
    return std::nullopt;
}

// The run the options choose: the bot, a headless script or replay, or the window.
int runChosen(AllOptions& all, const Recording* replay) {
    if (all.headless.headless) {
        if (all.bot.minutes) return runBot(all.app, all.bot, all.plugins);
        return runHeadless(all.app, all.headless, all.plugins, replay);
    }
#if SNAKE_HAS_SDL
    return runWindow(all.app, all.plugins);
#else
    (void)replay;
    std::cerr << "snake: built without the SDL window (SNAKE_WITH_SDL=OFF)\n";
    return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write fails with EFBIG and is reported like any other failed
    // write; the signal would kill the run without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<Recording> replay;
    if (auto status = readReplay(args, replay)) return *status;
    AllOptions all;
    if (auto status = parseOptions(all, args, replay)) return *status;
    try {
        return runChosen(all, replay ? &*replay : nullptr);
    } catch (const std::exception& e) {
        std::cerr << "snake: " << e.what() << "\n";
        return 1;
    }
}
