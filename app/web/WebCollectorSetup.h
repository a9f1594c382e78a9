#pragma once

#include <memory>

#include "engine/AnalyticsSender.h"
#include "engine/Settings.h"

// The browser's sender to the analytics collector, as the page's settings ask for it (see
// CollectorSettings and analytics-settings.js); none without both keys.
std::unique_ptr<eng::AnalyticsSender> webCollectorSender(const eng::Settings& settings);
