#pragma once

#include <string>

namespace eng {

struct RateOptions {
    std::string iosAppId;
    std::string androidPackage;
};

// The platform's native rate-this-app pop-up.
class RatePopup {
public:
    virtual ~RatePopup() = default;
    virtual void show(const RateOptions& options) = 0;
};

}  // namespace eng
