/*
 * Turns the page's settings into a collector sender: a problem met while reading them goes to the
 * browser console as a warning, and settings that yield nothing give a null sender.
 */
#include "WebCollectorSetup.h"

#include <emscripten.h>

#include "platform/CollectorSettings.h"
#include "platform/PlatformPlugins.h"
#include "WebCollectorSender.h"

std::unique_ptr<eng::AnalyticsSender> webCollectorSender(const eng::Settings& settings) {
    const auto read = CollectorSettings::read(settings, [](const std::string& problem) {
        emscripten_log(EM_LOG_WARN, "snake: analytics: %s", problem.c_str());
    });
    if (!read) return nullptr;
    eng::web::WebCollectorSender::Options options;
    read->applyTo(options);
    options.appName = kAppName;
    return std::make_unique<eng::web::WebCollectorSender>(std::move(options));
}
