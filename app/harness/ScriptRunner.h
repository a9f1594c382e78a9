#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness/Script.h"

namespace eng {
class Runtime;
namespace headless {
class HeadlessBackend;
}
}  // namespace eng

namespace harness {

// What a script run needs from the rest of the app, so the runner itself knows only the engine.
struct RunnerHooks {
    std::function<nlohmann::json()> dump;                     // the whole state
    std::function<bool(const std::string& path)> screenshot;  // false when it could not be written
    std::function<bool()> closeAd;                            // false when no advertisement is showing
    std::function<void(game::Key key, bool pressed)> key;     // a desktop key going down or up
    eng::GamepadListener pad;                                 // a game controller's new state, or gone
};

// Plays a checked script on the headless backend's virtual clock.
class ScriptRunner {
public:
    static constexpr double kFrameMs = 1000.0 / 60.0;

    ScriptRunner(eng::headless::HeadlessBackend& backend, eng::Runtime& runtime, RunnerHooks hooks,
                 std::ostream& out, std::ostream& err);

    // Runs every command; returns the exit status (0, or 2 for a script error at run time).
    int run(const std::vector<ScriptCommand>& commands);
    // Reads and runs one line at a time as the lines arrive, until `quit` or the end of the input, so a
    // driver can look at a dump before it writes the next line; a malformed line stops the run (2).
    int runLive(std::istream& in);
    // The script's file, named in the errors of the run.
    void setSource(std::string source) { source_ = std::move(source); }
    // One frame of exactly `ms` milliseconds.
    void step(double ms);
    // Advances by `ms` in frames of 1000/60 ms; what is left over carries into the next wait.
    void wait(double ms);

private:
    // Plays one command; the exit status when the run ends with it.
    std::optional<int> play(const ScriptCommand& command);
    void playPad(const ScriptCommand& command);
    // Tells a run-time error of the script's line; the exit status it ends the run with.
    int fail(int line, const std::string& reason);
    bool writeDump(const std::string& path, std::string& error);

    eng::headless::HeadlessBackend& backend_;
    eng::Runtime& runtime_;
    RunnerHooks hooks_;
    std::ostream& out_;
    std::ostream& err_;
    std::string source_ = "script";
    long long carry_ = 0;  // clock ticks not yet played
    std::map<int, eng::GamepadState> pads_;  // what each scripted controller holds
};

}  // namespace harness
