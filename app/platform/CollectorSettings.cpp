/*
 * Turns text settings into the typed, optional values of the analytics sender. A value that is
 * absent or unusable ends up as nullopt, which applyTo skips so that the sender's default stands;
 * a bad one is also reported through `warn`. The back-off values pass through one more step that
 * raises them to the least wait.
 */
#include "platform/CollectorSettings.h"

#include <charconv>

#include "Classes/Data/GameAnalytics.h"

namespace {

std::optional<std::chrono::milliseconds> milliseconds(const eng::Settings& settings, const std::string& key,
                                                      const std::function<void(const std::string&)>& warn) {
    const auto text = settings.get(key);
    if (!text) return std::nullopt;
    long long value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be the number: "500ms" stops at the 'm' and is refused, as are an empty
    // text, a leading space and a plus sign. Both bounds are themselves allowed.
    if (error != std::errc() || end != text->data() + text->size() || value < 1 || value > 86400000) {
        warn(key + " is not a number of milliseconds (1 to 86400000); the default is used");
        return std::nullopt;
    }
    return std::chrono::milliseconds(value);
}

// A back-off setting, no shorter than the least.
std::optional<std::chrono::milliseconds> retryWait(const eng::Settings& settings, const std::string& key,
                                                   const std::function<void(const std::string&)>& warn) {
    const auto wait = milliseconds(settings, key, warn);
    // An absent or refused value passes through as nullopt, milliseconds having warned where
    // needed. A setting of 400 goes on to the warning and comes back as 1000.
    if (!wait || *wait >= CollectorSettings::kLeastRetry) return wait;
    warn(key + " is less than " + std::to_string(CollectorSettings::kLeastRetry.count()) +
         " ms (a second), the least wait between tries; that is used");
    return CollectorSettings::kLeastRetry;
}

}  // namespace

// Kept apart from read, so that the time-out can be had without the two keys.
std::optional<std::chrono::milliseconds> CollectorSettings::sessionTimeout(
    const eng::Settings& settings, const std::function<void(const std::string&)>& warn) {
    return milliseconds(settings, "analytics.sessionTimeoutMs", warn);
}

std::optional<CollectorSettings> CollectorSettings::read(const eng::Settings& settings,
                                                         const std::function<void(const std::string&)>& warn) {
    const auto key = settings.get(game::GameAnalytics::kGameKeySetting);
    const auto secret = settings.get(game::GameAnalytics::kSecretSetting);
    // An empty key or secret counts as missing. Leaving here comes before the other values are
    // read, so a setup without keys gets no warnings about them.
    if (!key || key->empty() || !secret || secret->empty()) return std::nullopt;
    CollectorSettings read;
    read.endpoint = settings.get("analytics.endpoint");
    read.interval = milliseconds(settings, "analytics.intervalMs", warn);
    read.firstRetry = retryWait(settings, "analytics.retryMs", warn);
    read.longestRetry = retryWait(settings, "analytics.retryMaxMs", warn);
    read.requestTimeout = milliseconds(settings, "analytics.timeoutMs", warn);
    return read;
}
