#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "engine/AnalyticsSender.h"
#include "engine/plugins/CollectorAddress.h"

namespace eng::web {

// The browser's sender to the analytics collector: hands the keys and every event to the page
// (snake_analytics.js), which queues them in IndexedDB and sends them with fetch, off the frame.
class WebCollectorSender : public AnalyticsSender {
public:
    struct Options {
        std::string endpoint = CollectorAddress::kProduction;
        std::chrono::milliseconds interval{8000}, firstRetry{5000}, longestRetry{300000}, requestTimeout{15000};
        std::size_t maxQueued = 10000;
        // Begins its console lines and names its IndexedDB queue ("NAME-analytics").
        std::string appName = "app";
    };
    explicit WebCollectorSender(Options options) : options_(std::move(options)) {}

    void start(const std::string& gameKey, const std::string& secret, const nlohmann::json& device) override;
    void enqueue(const std::string& event) override;
    void flushNow() override;

private:
    Options options_;
    bool started_ = false;
};

}  // namespace eng::web
