#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace eng {

// Carries analytics events to the collector. Every call returns at once: the network and the sender's
// own store work off the game's thread. Going away, a sender waits a short while (at most 2 s) for what
// it still has to send; whatever is not sent by then stays in its store for the next run.
class AnalyticsSender {
public:
    virtual ~AnalyticsSender() = default;
    // The keys and the device as the collector's init call describes it (platform, os_version,
    // sdk_version). Called once, before the first event.
    virtual void start(const std::string& gameKey, const std::string& secret, const nlohmann::json& device) = 0;
    // One event, the JSON object the collector takes, default annotations included.
    virtual void enqueue(const std::string& event) = 0;
    // The app is being suspended or is ending: what is queued goes now.
    virtual void flushNow() = 0;
};

}  // namespace eng
