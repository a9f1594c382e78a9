#pragma once

#include <csignal>
#include <filesystem>
#include <iterator>
#include <thread>

// A run's own temporary folder, removed when the run ends, also when it is stopped by Ctrl-C, SIGTERM
// or SIGHUP: the handler only hands the signal to a thread of this class, which removes the folder,
// says so and then lets the signal end the process as it would have. A signal the process was started
// to ignore stays ignored. One at a time.
class RemovedAtExit {
public:
    RemovedAtExit() = default;
    ~RemovedAtExit();
    RemovedAtExit(const RemovedAtExit&) = delete;
    RemovedAtExit& operator=(const RemovedAtExit&) = delete;

    // From now on `folder` goes at the end of the run or on one of those signals.
    void set(std::filesystem::path folder);

private:
    static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

    void watch();
    void remove() const;

    std::filesystem::path folder_;
    int wake_[2] = {-1, -1};  // the handler's pipe: a signal's number, or 0 to stop watching
    std::thread watcher_;
    struct sigaction before_[std::size(kSignals)] {};
};
