#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "engine/Settings.h"

// The deployment settings of the analytics sender, for the desktop's and the browser's alike:
//   analytics.gameKey, analytics.secret   without both, nothing is sent
//   analytics.endpoint                    the collector (its production address by default)
//   analytics.intervalMs, analytics.retryMs, analytics.retryMaxMs, analytics.timeoutMs
//                                         batch interval, first and longest back-off, request time-out
//   analytics.sessionTimeoutMs            back after this long in the background, a new session (20 s)
struct CollectorSettings {
    // The least back-off: a collector that fails at once is asked again no sooner than a second later.
    static constexpr std::chrono::milliseconds kLeastRetry{1000};

    std::optional<std::string> endpoint;
    std::optional<std::chrono::milliseconds> interval, firstRetry, longestRetry, requestTimeout;

    // None without both keys; `warn` hears of a value that is not a number of milliseconds, and of a
    // back-off below kLeastRetry, which is raised to it.
    static std::optional<CollectorSettings> read(const eng::Settings& settings,
                                                 const std::function<void(const std::string&)>& warn);

    // analytics.sessionTimeoutMs, when given.
    static std::optional<std::chrono::milliseconds> sessionTimeout(const eng::Settings& settings,
                                                                   const std::function<void(const std::string&)>& warn);

    // Sets the sender's options that the settings give; the rest keep their defaults.
    template <class Options>
    void applyTo(Options& options) const {
        if (endpoint) options.endpoint = *endpoint;
        if (interval) options.interval = *interval;
        if (firstRetry) options.firstRetry = *firstRetry;
        if (longestRetry) options.longestRetry = *longestRetry;
        if (requestTimeout) options.requestTimeout = *requestTimeout;
    }
};
