#pragma once

#include <string>
#include <vector>

namespace eng {

struct RateOptions {
    std::string iosAppId;                             // the App Store identifier
    std::string androidPackage;                       // the Android package name
    std::vector<std::string> supportedAndroidStores;  // the Android stores the pop-up may open ("google")
};

// The platform's native rate-this-app pop-up.
class RatePopup {
public:
    virtual ~RatePopup() = default;
    virtual void show(const RateOptions& options) = 0;
};

}  // namespace eng
