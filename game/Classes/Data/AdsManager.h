#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Classes/Data/AdsCaller.h"

namespace eng {
class AdNetwork;
struct AdEvent;
}  // namespace eng

namespace game {

// The advertising service: a banner kept on screen, an interstitial at the end of some games, a
// rewarded interstitial from the pause board, all through the platform's ad plug-in, with the player's
// consent passed along every load. On iOS it repeats the tracking request at start when it was answered
// before.
class AdsManager {
public:
    // The current full-screen request; prints as "none", "pause", "full", "closed".
    enum class Status { None, Pause, Full, Closed };
    static const char* toString(Status status);

    static constexpr const char* kBanner = "banner";
    static constexpr const char* kInterstitial = "interstitial";
    static constexpr const char* kRewardedVideo = "rewardedVideo";
    static constexpr const char* kRewardedInterstitial = "rewardedInterstitial";

    AdsManager();
    ~AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    // The stored consent answer (absent while the player has not answered); sets `isConsented` from it.
    std::optional<std::string> loadData();
    // Starts the ad network, with this service listening to it.
    void initAds();
    void setEngine(AdsCaller* engine) { engine_ = engine; }
    // Drops `engine` as the object to call back, for a caller that goes away before its request ends.
    void forgetEngine(const AdsCaller* engine) {
        if (engine_ == engine) engine_ = nullptr;
    }
    // Asks for a full-screen advertisement: "pause" a rewarded interstitial, "full" an interstitial
    // when one is due. The engine is called back once when the request ends, at once when none can show.
    // The "ads:" analytics event and, for the interstitial, the reset of the count come with the
    // network's "displayed": a show that ends without an advertisement leaves both as they were.
    void setStatus(Status status);

    // The consent flag for a stored answer: "consent"/"authorized" and any other text true,
    // "not"/"denied" false, nothing stored absent.
    static std::optional<bool> consentFlag(const nlohmann::json& stored);
    // The tracking permission's answer as it is stored and the flag it gives.
    struct TrackingConsent {
        std::string stored;
        bool isConsented;
    };
    static TrackingConsent trackingConsent(const std::string& answer);

    void onAdEvent(const eng::AdEvent& event);
    void onTrackingAnswer(const std::string& answer);

    Status status() const { return status_; }
    bool isCompleted() const { return isCompleted_; }
    std::optional<bool> isConsented() const { return isConsented_; }
    // The ad unit id of a kind for this platform, from the settings (empty when none is set).
    std::string adUnitId(const std::string& kind) const;
    const std::string& appId() const { return appId_; }

private:
    static eng::AdNetwork* network();
    void loadKind(const std::string& kind);
    void endRequest();
    void reportDebug(const std::string& message);
    // The network's "displayed" and "failed" events.
    void onDisplayed(const eng::AdEvent& event);
    void onFailed(const eng::AdEvent& event);

    Status status_ = Status::None;
    bool isCompleted_ = false;
    std::optional<bool> isConsented_;
    AdsCaller* engine_ = nullptr;
    bool started_ = false;
    // The full-screen kind that was allowed to show and has not ended yet.
    std::optional<std::string> showing_;
    bool onScreen_ = false;  // the network said it has reached the screen ("displayed")
    std::map<std::string, std::string> unitIds_;
    std::string appId_;  // held beside the unit ids for the publisher's records; no call needs it
    // Callbacks from the plug-ins check this token: they may outlive the service in tests.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace game
