#pragma once

#include <functional>
#include <optional>
#include <string>

namespace eng {

// An event of the ad network. phase: "init", "loaded", "failed", "displayed", "reward", "closed", ...
// kind: "banner", "interstitial", "rewardedVideo", "rewardedInterstitial" (empty for "init").
struct AdEvent {
    std::string phase;
    std::string kind;
    bool isError = false;
    std::string data;  // the network's text about the event
};

struct AdLoadOptions {
    std::string adUnitId;
    std::optional<bool> hasUserConsent;  // absent while the player has not answered
    bool childDirected = false;
};

// The ad network plug-in. Events are delivered on the main thread, between frames.
class AdNetwork {
public:
    using Listener = std::function<void(const AdEvent&)>;
    virtual ~AdNetwork() = default;
    virtual void init(Listener listener, bool testMode) = 0;
    virtual bool isLoaded(const std::string& kind) const = 0;
    virtual void load(const std::string& kind, const AdLoadOptions& options) = 0;
    virtual void show(const std::string& kind) = 0;
};

}  // namespace eng
