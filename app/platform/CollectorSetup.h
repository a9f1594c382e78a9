#pragma once

#include <filesystem>
#include <memory>

#include "engine/AnalyticsSender.h"
#include "engine/Settings.h"

// The desktop's sender to the analytics collector, as the deployment settings ask for it (see
// CollectorSettings); none without both keys and, in a headless run, without an endpoint given, so
// that a headless run never reaches out unasked.
std::unique_ptr<eng::AnalyticsSender> collectorSender(const eng::Settings& settings,
                                                      const std::filesystem::path& documents, bool headless);
