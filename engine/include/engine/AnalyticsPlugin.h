#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {

// The analytics plug-in, shaped like the GameAnalytics SDK.
class AnalyticsPlugin {
public:
    virtual ~AnalyticsPlugin() = default;
    virtual void configureAvailableResourceCurrencies(const std::vector<std::string>& currencies) = 0;
    virtual void configureAvailableResourceItemTypes(const std::vector<std::string>& itemTypes) = 0;
    virtual void configureBuild(const std::string& build) = 0;
    // Key and secret are deployment settings; absent means "no sender": events stay local.
    virtual void initialize(const std::optional<std::string>& gameKey, const std::optional<std::string>& secret) = 0;
    virtual void addDesignEvent(const std::string& eventId, std::optional<double> value) = 0;
    virtual void addProgressionEvent(const std::string& status, const std::string& progression01,
                                     std::optional<int> score) = 0;
    virtual void addResourceEvent(const std::string& flowType, const std::string& currency, double amount,
                                  const std::string& itemType, const std::string& itemId) = 0;
    virtual void addErrorEvent(const std::string& severity, const std::string& message) = 0;
};

}  // namespace eng
