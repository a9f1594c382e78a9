/*
 * Turns the deployment settings into a ready analytics sender, or into none when the keys are
 * missing. The timing settings are read one by one, and a bad one is reported on stderr and
 * replaced without stopping the others.
 */
#include "CollectorSetup.h"

#include <charconv>
#include <iostream>
#include <string>

#include "Classes/Data/GameAnalytics.h"
#include "engine/plugins/CollectorSender.h"

namespace {

// A number of milliseconds from the settings, within reason; the default otherwise.
std::chrono::milliseconds millisecondsSetting(const eng::Settings& settings, const std::string& key,
                                              std::chrono::milliseconds fallback) {
    const auto text = settings.get(key);
    if (!text) return fallback;
    long long value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // `from_chars` takes no leading space or plus sign and stops at the first character that is
    // not a digit, so "250ms" is caught by the `end` test. The upper limit is one day.
    if (error != std::errc() || end != text->data() + text->size() || value < 1 || value > 86400000) {
        std::cerr << "snake: analytics: " << key << " is not a number of milliseconds (1 to 86400000); using "
                  << fallback.count() << "\n";
        return fallback;
    }
    return std::chrono::milliseconds(value);
}

}  // namespace

std::unique_ptr<eng::AnalyticsSender> collectorSender(const eng::Settings& settings,
                                                      const std::filesystem::path& documents, bool headless) {
    const auto key = settings.get(game::GameAnalytics::kGameKeySetting);
    const auto secret = settings.get(game::GameAnalytics::kSecretSetting);
    if (!key || key->empty() || !secret || secret->empty()) return nullptr;
    const auto endpoint = settings.get("analytics.endpoint");
    // The endpoint itself is the switch for headless runs, so this test has to come before the
    // default address is left in place.
    if (headless && !endpoint) return nullptr;

    eng::CollectorSender::Options options;
    if (endpoint) options.endpoint = *endpoint;
    options.queueFile = documents / eng::CollectorSender::kQueueFile;
    // Each fallback is the value `Options` was built with, so the defaults are kept in one place.
    options.interval = millisecondsSetting(settings, "analytics.intervalMs", options.interval);
    options.firstRetry = millisecondsSetting(settings, "analytics.retryMs", options.firstRetry);
    options.longestRetry = millisecondsSetting(settings, "analytics.retryMaxMs", options.longestRetry);
    options.requestTimeout = millisecondsSetting(settings, "analytics.timeoutMs", options.requestTimeout);
    return std::make_unique<eng::CollectorSender>(std::move(options));
}
