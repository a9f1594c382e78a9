#pragma once

#include <functional>
#include <string>

namespace eng {

// The system's app-tracking permission request (iOS). The answer ("authorized", "denied", "restricted",
// "notDetermined", "unavailable", ...) comes later, on the main thread.
class TrackingPermission {
public:
    virtual ~TrackingPermission() = default;
    virtual void request(std::function<void(const std::string& status)> onAnswer) = 0;
};

}  // namespace eng
