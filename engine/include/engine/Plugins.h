#pragma once

#include <memory>

#include "engine/AdNetwork.h"
#include "engine/AnalyticsPlugin.h"
#include "engine/RatePopup.h"
#include "engine/TrackingPermission.h"

namespace eng {

// The platform plug-ins the app installs at start. Any may be empty in a test that does not need it.
struct Plugins {
    std::unique_ptr<AdNetwork> ads;
    std::unique_ptr<TrackingPermission> tracking;
    std::unique_ptr<AnalyticsPlugin> analytics;
    std::unique_ptr<RatePopup> rating;
};

}  // namespace eng
