#pragma once

#include <sys/types.h>

#include <csignal>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

// A run of the snake binary driven live: the test writes script lines to its standard input as it
// goes and reads back the state dumps it asks for, so it can play as a person does, looking at the
// game before each move. The window (`--drive -`) plays on its own real clock, the headless game
// (`--headless --script -`) on its virtual one, so a headless run steered this way is deterministic.
class LiveWindow {
public:
    enum class Clock { Real, Headless };

    // Starts `snake --drive - <args>` (or `snake --headless --script - <args>`); standard error goes
    // to `errFile`.
    LiveWindow(const std::vector<std::string>& args, const std::filesystem::path& errFile,
               Clock clock = Clock::Real);
    ~LiveWindow();
    LiveWindow(const LiveWindow&) = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;

    // Sends script lines (each ending in a newline).
    void send(const std::string& lines);
    // Sends `dump -` and waits for the dump it prints (throws after `timeoutMs` without one).
    nlohmann::json state(int timeoutMs = 20000);
    // When the last dump's final line came in (taken before the dump is parsed), for bounding by the
    // real time since then what the run did after it.
    std::chrono::steady_clock::time_point lastDumpArrival() const { return lastDumpArrival_; }
    // Looks at the state every tenth of a second (`looks` times at most) until `done` holds, and
    // returns that state; throws, naming `what`, when it never does.
    nlohmann::json waitFor(const std::function<bool(const nlohmann::json&)>& done, const std::string& what,
                           int looks = 300);
    // Sends `quit`, closes the input and waits for the exit; the exit status.
    int finish();
    // SIGKILL (or another signal), no warning; the status the run ended with.
    int kill(int signal = SIGKILL);
    pid_t pid() const { return pid_; }

private:
    int wait();

    pid_t pid_ = -1;
    int input_ = -1;   // the child's standard input
    int output_ = -1;  // the child's standard output
    std::string pending_;  // read from the output, not yet part of a whole dump
    std::chrono::steady_clock::time_point lastRead_;  // when the last bytes came in
    std::chrono::steady_clock::time_point lastDumpArrival_;
};

}  // namespace e2e
