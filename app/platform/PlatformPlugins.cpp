/*
 * Reads the choices for the simulated services and installs those services in the runtime. The
 * options are to be parsed before installPlugins, which copies the choices into the plugins it
 * makes. Ads, tracking and rating are set up directly, while analytics first gathers its clock,
 * time-out and system details and is built last.
 */
#include "platform/PlatformPlugins.h"

#include <chrono>
#include <iostream>

#include "platform/CollectorSettings.h"
#include "Config.h"
#include "engine/PlainText.h"
#include "engine/plugins/LocalAnalytics.h"
#include "engine/plugins/SimulatedRatePopup.h"
#include "engine/plugins/SimulatedTrackingPermission.h"

namespace {
// Headless analytics timestamps count from a fixed moment, so two runs write the same log.
constexpr std::int64_t kHeadlessEpochSeconds = 1767225600;  // 2026-01-01 00:00:00 UTC
}  // namespace

void PluginChoices::addTo(CommandLine& commandLine) {
    commandLine.addOption("--ads", "MODE", "simulated ad network: fill (default), nofill, fail, showfail",
                          [this](const std::string& value) -> std::optional<std::string> {
                              const auto behaviour = eng::SimulatedAdNetwork::behaviourFromString(value);
                              if (!behaviour) return "expected fill, nofill, fail or showfail";
                              // Both forms are kept, the parsed behaviour for the ad network and
                              // the text as typed. Neither changes when the value is refused.
                              ads = *behaviour;
                              adsMode = value;
                              return std::nullopt;
                          });
    commandLine.addOption("--tracking", "ANSWER",
                          "answer the tracking request with this status (authorized, denied, ...)",
                          [this](const std::string& value) -> std::optional<std::string> {
                              // Only the form is checked here: not empty, plain, and within the
                              // byte limit. A word that is no known status is therefore accepted
                              // at this point.
                              if (value.empty() || !eng::plainText::isPlain(value, PluginChoices::kMaxAnswerBytes))
                                  return "expected a tracking status such as authorized";
                              trackingAnswer = value;
                              return std::nullopt;
                          });
}

// Takes over the sender and hands it on to the analytics plugin. It may be null, as
// collectorSender returns when nothing is to be sent.
void installPlugins(eng::Runtime& runtime, const PluginChoices& choices, std::unique_ptr<eng::AnalyticsSender> sender) {
    // A reference, so the assignments below land in the runtime itself; each one replaces a plugin
    // already there.
    eng::Plugins& plugins = runtime.plugins();
    plugins.ads = std::make_unique<eng::SimulatedAdNetwork>(choices.ads);
    // Like the system, the tracking prompt answers once per install: the answer is kept with the saves.
    plugins.tracking = std::make_unique<eng::SimulatedTrackingPermission>(
        choices.trackingAnswer, game::Config::kDisplayName, runtime.files().documentsDir() / kTrackingFile);
    plugins.rating = std::make_unique<eng::SimulatedRatePopup>(game::Config::kDisplayName);

    eng::LocalAnalytics::Options analytics;
    if (choices.deterministicSeed) {
        // The seed and the fixed epoch go together: with only one of them set, either the ids or
        // the timestamps could still differ between two runs.
        analytics.idSeed = choices.deterministicSeed;
        analytics.epochSecondsAtClockZero = kHeadlessEpochSeconds;
    } else {
        // The wall clock is read once, here, to give the moment that clock zero stands for, in
        // whole seconds.
        analytics.epochSecondsAtClockZero = std::chrono::duration_cast<std::chrono::seconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count();
    }
    analytics.appName = kAppName;
    // Asked for whether or not a sender was given, since the session time-out concerns the local
    // analytics as well. A value that is not usable is reported and leaves the default.
    const auto timeout = CollectorSettings::sessionTimeout(
        runtime.settings(), [](const std::string& problem) { std::cerr << kAppName << ": analytics: " << problem << "\n"; });
    if (timeout) analytics.sessionTimeoutMs = static_cast<double>(timeout->count());
    // Without system details these four fields keep the defaults of Options.
    if (choices.system) {
        analytics.platform = choices.system->platform;
        analytics.osVersion = choices.system->osVersion;
        analytics.device = choices.system->device;
        analytics.manufacturer = choices.system->manufacturer;
    }
    // Comes last because the options are handed over here; a field set after this line would not
    // reach the plugin through this call.
    plugins.analytics = std::make_unique<eng::LocalAnalytics>(analytics, std::move(sender));
}
