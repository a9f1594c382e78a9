/*
 * Builds the sender from the deployment settings and places its files in the documents folder. A
 * null result means that nothing is to be sent, and the caller has to allow for it.
 */
#include "platform/CollectorSetup.h"

#include <iostream>

#include "platform/CollectorSettings.h"
#include "platform/PlatformPlugins.h"
#include "engine/plugins/CollectorSender.h"
#include "engine/plugins/LocalAnalytics.h"

std::unique_ptr<eng::AnalyticsSender> collectorSender(const eng::Settings& settings,
                                                      const std::filesystem::path& documents, bool headless) {
    const auto read = CollectorSettings::read(
        settings, [](const std::string& problem) { std::cerr << "snake: analytics: " << problem << "\n"; });
    if (!read || (headless && !read->endpoint)) return nullptr;
    eng::CollectorSender::Options options;
    // Fills in only what the settings gave; fields left out keep the values Options starts with.
    read->applyTo(options);
    options.queueFile = documents / eng::CollectorSender::kQueueFile;
    options.logFile = documents / eng::LocalAnalytics::kLogFile;
    options.appName = kAppName;
    return std::make_unique<eng::CollectorSender>(std::move(options));
}
