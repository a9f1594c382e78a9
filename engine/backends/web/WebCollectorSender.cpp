/*
 * Checks the keys and the endpoint, then passes analytics events on to the page's script. Until a
 * start succeeds, events and flushes are dropped, not kept for later.
 */
#include "WebCollectorSender.h"

#include <emscripten.h>

extern "C" {
void snakeweb_analytics_start(const char* appName, const char* key, const char* secret, const char* endpoint,
                              const char* device,
                              double intervalMs, double retryMs, double retryMaxMs, double timeoutMs, double maxQueued);
void snakeweb_analytics_enqueue(const char* event);
void snakeweb_analytics_flush();
}

namespace eng::web {

void WebCollectorSender::start(const std::string& gameKey, const std::string& secret, const nlohmann::json& device) {
    // Once started, a further call is ignored, even with other keys.
    if (started_) return;
    // The first problem found is logged and ends the start; started_ stays false, so a later call
    // may try again.
    for (const auto& problem :
         {CollectorAddress::keyProblem(gameKey, secret), CollectorAddress::endpointProblem(options_.endpoint)}) {
        if (problem) {
            emscripten_log(EM_LOG_WARN, "%s: analytics: %s; nothing is sent", options_.appName.c_str(), problem->c_str());
            return;
        }
    }
    started_ = true;
    // The durations go over as plain millisecond counts, in the order declared above: interval,
    // first retry, longest retry, timeout.
    snakeweb_analytics_start(options_.appName.c_str(), gameKey.c_str(), secret.c_str(), options_.endpoint.c_str(), device.dump().c_str(),
                             static_cast<double>(options_.interval.count()),
                             static_cast<double>(options_.firstRetry.count()),
                             static_cast<double>(options_.longestRetry.count()),
                             static_cast<double>(options_.requestTimeout.count()),
                             static_cast<double>(options_.maxQueued));
}

void WebCollectorSender::enqueue(const std::string& event) {
    if (started_) snakeweb_analytics_enqueue(event.c_str());
}

void WebCollectorSender::flushNow() {
    if (started_) snakeweb_analytics_flush();
}

}  // namespace eng::web
