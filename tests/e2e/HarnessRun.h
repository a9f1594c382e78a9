#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

#include <nlohmann/json.hpp>

namespace e2e {

// What a run of the snake binary left behind.
struct RunResult {
    int exitStatus = -1;
    std::string out;  // standard output
    std::string err;  // standard error
    // Every JSON document the run wrote to standard output (`dump -`), in order.
    std::vector<nlohmann::json> dumps() const;
};

// A fresh folder for one test (documents folder, scripts, pictures), removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// What a process a test starts may take: past its deadline, or past its memory (resident, looked at
// as it runs), it is killed with everything it started, and its standard error says which.
struct RunLimits {
    std::chrono::seconds deadline{60};
    std::size_t memoryBytes = 0;  // 0: not watched
};
// Standard input is unbounded (a device, a file that never ends): what a run reading it may hold.
inline constexpr std::size_t kUnboundedInputMemory = std::size_t{512} << 20;

// Runs `snake <args>` and waits for it, within its limits; its standard input is `input` when one is
// named, and then its memory is watched too.
RunResult runSnake(const std::vector<std::string>& args, const std::filesystem::path& input = {});
// Runs `argv` (argv[0] a path) with these limits; standard input `input` when one is named.
RunResult runProcess(const std::vector<std::string>& argv, const std::filesystem::path& input, RunLimits limits);
// Waits for the child `pid` to end, killing it (SIGKILL, its group too) once `deadline` has passed;
// its exit status, 128 + the signal when a signal ended it.
int waitWithin(pid_t pid, std::chrono::seconds deadline);
// Runs a shell command (a limit, an environment around the binary), standard error joined to the
// output, within the deadline.
RunResult runShell(const std::string& command);
// Runs `snake --headless <args> --script <file holding script>` and waits for it.
RunResult runHeadless(const std::vector<std::string>& args, const std::string& script);

// The script lines that take a fresh install from the logo to the home screen, consent answered "yes",
// on a phone-shaped device (the "yes" button's place).
std::string toHomeWithConsent();
// The lines that tap "play" on the home screen and let the game screen come in.
std::string startGame();

void writeFile(const std::filesystem::path& file, const std::string& text);
std::string readFile(const std::filesystem::path& file);

}  // namespace e2e
