#include "HarnessRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

// Nested braces are indented and don't end a document. Other text on standard output would join
// the next document and make the parse throw.
std::vector<nlohmann::json> RunResult::dumps() const {
    std::vector<nlohmann::json> documents;
    std::istringstream in(out);
    std::string text, line;
    // Each dump is one pretty-printed document whose closing brace starts a line.
    while (std::getline(in, line)) {
        text += line + "\n";
        if (line == "}") {
            documents.push_back(nlohmann::json::parse(text));
            text.clear();
        }
    }
    return documents;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "snake-e2e-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

RunResult runHeadless(const std::vector<std::string>& args, const std::string& script) {
    TempFolder scratch;
    const auto scriptFile = scratch / "script.txt";
    writeFile(scriptFile, script);
    std::vector<std::string> all{"--headless"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back("--script");
    all.push_back(scriptFile.string());
    return runSnake(all);
}

namespace {

// The resident memory of a running process, 0 when it cannot be read.
std::size_t residentBytes(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::size_t size = 0, resident = 0;
    if (!(statm >> size >> resident)) return 0;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

namespace {

// Starts argv[0] in a process group of its own, its output and errors into the pipes' write ends and
// `input`, when given, as its standard input.
pid_t startChild(const std::vector<std::string>& argv, const std::filesystem::path& input, int out, int err) {
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        setpgid(0, 0);  // a group of its own: whatever it starts goes with it when it is killed
        if (dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(127);
        if (!input.empty() && !freopen(input.c_str(), "r", stdin)) _exit(127);
        std::vector<std::string> copy = argv;
        std::vector<char*> raw;
        for (auto& a : copy) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    setpgid(child, child);  // as the child does, whichever of the two comes first
    return child;
}

// Appends what the pipes that polled ready hold; a pipe that ends or fails is closed and left out.
void readReadyPipes(std::array<pollfd, 2>& pipes, const std::array<std::string*, 2>& into,
                    std::array<char, 65536>& buffer) {
    for (std::size_t i = 0; i < pipes.size(); ++i) {
        if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
        const ssize_t got = read(pipes[i].fd, buffer.data(), buffer.size());
        if (got > 0) {
            into[i]->append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            close(pipes[i].fd);
            pipes[i].fd = -1;
        }
    }
}

// Why the run must be stopped now, empty while it may go on.
std::string limitPassed(pid_t child, bool exited, std::chrono::steady_clock::time_point end, const RunLimits& limits) {
    if (std::chrono::steady_clock::now() >= end) {
        return "ran past its deadline of " + std::to_string(limits.deadline.count()) + " s";
    }
    if (!exited && limits.memoryBytes > 0 && residentBytes(child) > limits.memoryBytes) {
        return "held more than " + std::to_string(limits.memoryBytes >> 20) + " MiB";
    }
    return {};
}

// Kills the child with its group and, unless it has ended already, waits for its status.
void killChild(pid_t child, bool exited, int& status) {
    kill(-child, SIGKILL);
    if (exited) return;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

RunResult runProcess(const std::vector<std::string>& argv, const std::filesystem::path& input, RunLimits limits) {
    // Pipes, not files: a run under a file-size limit (ulimit -f) still has its say.
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = startChild(argv, input, out[1], err[1]);
    close(out[1]);
    close(err[1]);
    RunResult result;
    const auto end = std::chrono::steady_clock::now() + limits.deadline;
    std::string killed;
    int status = 0;
    bool exited = false;
    std::array<pollfd, 2> pipes{pollfd{out[0], POLLIN, 0}, pollfd{err[0], POLLIN, 0}};
    std::array<char, 65536> buffer{};
    // Until it has ended and both pipes are closed (what it started may hold them a little longer).
    while (!exited || pipes[0].fd >= 0 || pipes[1].fd >= 0) {
        if (poll(pipes.data(), pipes.size(), 5) < 0 && errno != EINTR) break;
        readReadyPipes(pipes, {&result.out, &result.err}, buffer);
        if (!exited) exited = waitpid(child, &status, WNOHANG) == child;
        killed = limitPassed(child, exited, end, limits);
        if (!killed.empty()) {
            killChild(child, exited, status);
            break;
        }
    }
    for (const pollfd& p : pipes)
        if (p.fd >= 0) close(p.fd);
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (!killed.empty()) result.err += "\n[the test killed " + argv[0] + ": it " + killed + "]\n";
    return result;
}

int waitWithin(pid_t pid, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() >= end) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        poll(nullptr, 0, 5);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult runSnake(const std::vector<std::string>& args, const std::filesystem::path& input) {
    std::vector<std::string> argv{SNAKE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    RunLimits limits;
    if (!input.empty()) limits.memoryBytes = kUnboundedInputMemory;
    return runProcess(argv, input, limits);
}

RunResult runShell(const std::string& command) {
    return runProcess({"/bin/sh", "-c", "{ " + command + "; } 2>&1"}, {}, {});
}

std::string toHomeWithConsent() {
    // The logo runs 3200 ms and fades to home in 500 ms; the consent board then takes 500 ms to open.
    return "wait 4500\n"
           "tap 320 569   # yes\n"
           "wait 1000\n";
}

std::string startGame() {
    return "tap 320 900\nwait 500\n";
}

}  // namespace e2e
