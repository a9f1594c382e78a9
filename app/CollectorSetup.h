#pragma once

#include <filesystem>
#include <memory>

#include "engine/AnalyticsSender.h"
#include "engine/Settings.h"

// The desktop's sender to the analytics collector, as the deployment settings ask for it:
//   analytics.gameKey, analytics.secret   without both, nothing is sent
//   analytics.endpoint                    the collector (its production address by default); a headless
//                                         run sends only when one is given, so its dumps stay its own
//   analytics.intervalMs, analytics.retryMs, analytics.retryMaxMs, analytics.timeoutMs
//                                         batch interval, first and longest back-off, request time-out
// None when nothing is to be sent.
std::unique_ptr<eng::AnalyticsSender> collectorSender(const eng::Settings& settings,
                                                      const std::filesystem::path& documents, bool headless);
