#include "headless/RemovedAtExit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <system_error>
#include <utility>

#include "engine/PlainText.h"

namespace {

int signalPipe = -1;  // the write end of the armed folder's pipe; only written from the handler

extern "C" void handOver(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    (void)!::write(signalPipe, &number, 1);
    errno = saved;
}

const char* signalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "SIGHUP";
    }
}

}  // namespace

void RemovedAtExit::set(std::filesystem::path folder) {
    folder_ = std::move(folder);
    if (watcher_.joinable() || signalPipe >= 0 || ::pipe2(wake_, O_CLOEXEC) != 0) return;
    // A full pipe never holds up the handler.
    ::fcntl(wake_[1], F_SETFL, ::fcntl(wake_[1], F_GETFL) | O_NONBLOCK);
    signalPipe = wake_[1];
    watcher_ = std::thread([this] { watch(); });
    struct sigaction action {};
    action.sa_handler = handOver;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // the run goes on undisturbed until the watcher ends it
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], nullptr, &before_[i]);
        // A signal the run was started to ignore (nohup, a background job's Ctrl-C) stays ignored.
        if (before_[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
    }
}

RemovedAtExit::~RemovedAtExit() {
    if (watcher_.joinable()) {
        const unsigned char stop = 0;
        (void)!::write(wake_[1], &stop, 1);
        watcher_.join();
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &before_[i], nullptr);
        signalPipe = -1;
        ::close(wake_[0]);
        ::close(wake_[1]);
    }
    remove();
}

void RemovedAtExit::remove() const {
    if (folder_.empty()) return;
    // The run may still be writing a save into it: a second go takes what came in meanwhile.
    std::error_code ignored;
    for (int attempt = 0; attempt < 3 && std::filesystem::exists(folder_, ignored); ++attempt)
        std::filesystem::remove_all(folder_, ignored);
}

void RemovedAtExit::watch() {
    for (;;) {
        unsigned char number = 0;
        const ssize_t got = ::read(wake_[0], &number, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1 || number == 0) return;
        remove();
        std::cerr << "snake: stopped by " << signalName(number) << "; the temporary documents folder "
                  << eng::plainText::printable(folder_.string()) << " is removed (--keep-data keeps it)" << std::endl;
        // The signal then does what it would have done without us: the process ends by it.
        ::signal(number, SIG_DFL);
        ::raise(number);
        return;
    }
}
