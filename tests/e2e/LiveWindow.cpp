/*
 * Runs the snake binary as a child process and steers it through two pipes, one into its standard
 * input and one from its standard output. Script lines go out through send, and state pairs each
 * dump request with the next whole dump cut from the buffered output. waitFor repeats that until a
 * condition holds. finish or kill ends the run, and both reap the child through wait, which clears
 * the pid the destructor checks.
 */
#include "LiveWindow.h"

#include "HarnessRun.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>

namespace e2e {

LiveWindow::LiveWindow(const std::vector<std::string>& args, const std::filesystem::path& errFile, Clock clock) {
    std::array<int, 2> toChild{}, fromChild{};
    if (pipe(toChild.data()) != 0 || pipe(fromChild.data()) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> argv = clock == Clock::Real
                                        ? std::vector<std::string>{SNAKE_BINARY, "--drive", "-"}
                                        : std::vector<std::string>{SNAKE_BINARY, "--headless", "--script", "-"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || dup2(toChild[0], STDIN_FILENO) < 0 || dup2(fromChild[1], STDOUT_FILENO) < 0 ||
            dup2(err, STDERR_FILENO) < 0) {
            // _exit leaves the forked copy without running the test process's exit handlers or
            // flushing its copied stdio buffers.
            _exit(127);
        }
        // If the child kept this write end, its own input would never reach end of file.
        close(toChild[1]);
        close(fromChild[0]);
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        execv(raw[0], raw.data());
        _exit(127);
    }
    // With the parent's copy of fromChild[1] closed too, read can return 0 once the child is gone.
    close(toChild[0]);
    close(fromChild[1]);
    input_ = toChild[1];
    output_ = fromChild[0];
    // A run that dies must not take the test with it through SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

LiveWindow::~LiveWindow() {
    if (pid_ > 0) kill();
    if (input_ >= 0) close(input_);
    if (output_ >= 0) close(output_);
}

void LiveWindow::send(const std::string& lines) {
    std::size_t done = 0;
    while (done < lines.size()) {
        // A pipe may take only part of the text: if 10 of 25 bytes go out, the next pass starts at
        // byte 10 with 15 left.
        const ssize_t wrote = write(input_, lines.data() + done, lines.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) throw std::runtime_error("the window run stopped reading its input");
        done += static_cast<std::size_t>(wrote);
    }
}

nlohmann::json LiveWindow::state(int timeoutMs) {
    send("dump -\n");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Each dump is one pretty-printed document whose closing brace starts a line.
        const std::size_t end = pending_.find("\n}\n");
        if (end != std::string::npos) {
            lastDumpArrival_ = lastRead_;
            const std::string text = pending_.substr(0, end + 3);
            // Bytes after the dump stay for the next call.
            pending_.erase(0, end + 3);
            return nlohmann::json::parse(text);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) throw std::runtime_error("no state dump from the window run");
        pollfd ready{output_, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline decides.
        if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
        std::array<char, 65536> buffer{};
        const ssize_t got = read(output_, buffer.data(), buffer.size());
        if (got == 0) throw std::runtime_error("the window run ended before its dump");
        if (got > 0) {
            lastRead_ = std::chrono::steady_clock::now();
            pending_.append(buffer.data(), static_cast<std::size_t>(got));
        }
    }
}

nlohmann::json LiveWindow::waitFor(const std::function<bool(const nlohmann::json&)>& done, const std::string& what,
                                   int looks) {
    for (int look = 0; look < looks; ++look) {
        nlohmann::json now = state();
        if (done(now)) return now;
        // With the default 300 looks this adds up to 30 s on the run's own clock.
        send("wait 100\n");
    }
    throw std::runtime_error("the window run never reached " + what);
}

int LiveWindow::finish() {
    send("quit\n");
    close(input_);
    // Keeps the destructor from closing the descriptor again.
    input_ = -1;
    return wait();
}

int LiveWindow::kill(int signal) {
    ::kill(pid_, signal);
    return wait();
}

int LiveWindow::wait() {
    const int status = waitWithin(pid_, RunLimits{}.deadline);
    // The pid is spent once reaped, so the destructor must not signal it.
    pid_ = -1;
    return status;
}

}  // namespace e2e
