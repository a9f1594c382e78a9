#include "Classes/Data/AdsManager.h"

#include "Classes/Data/Services.h"
#include "engine/Runtime.h"

namespace game {

namespace {
constexpr const char* kConsentOption = "consent";

bool isKnownTrackingAnswer(const nlohmann::json& stored) {
    return stored.is_string() && (stored == "authorized" || stored == "denied");
}
}  // namespace

const char* AdsManager::toString(Status status) {
    switch (status) {
        case Status::None: return "none";
        case Status::Pause: return "pause";
        case Status::Full: return "full";
        case Status::Closed: return "closed";
    }
    return "none";
}

eng::AdNetwork* AdsManager::network() {
    return eng::rt().plugins().ads.get();
}

AdsManager::AdsManager() {
    const nlohmann::json stored = services::userManager().getOption(kConsentOption);
    loadData();

    // Android has its own set of ids; every other platform uses the iOS set.
    const std::string platform = eng::rt().device().platform() == "android" ? "android" : "ios";
    const eng::Settings& settings = eng::rt().settings();
    for (const char* kind : {kBanner, kInterstitial, kRewardedVideo, kRewardedInterstitial})
        unitIds_[kind] = settings.getOr("ads." + platform + "." + kind, "");
    appId_ = settings.getOr("ads." + platform + ".appId", "");

    if (eng::rt().device().platform() != "android" && isKnownTrackingAnswer(stored)) {
        if (eng::TrackingPermission* tracking = eng::rt().plugins().tracking.get()) {
            tracking->request([this, alive = std::weak_ptr<char>(alive_)](const std::string& answer) {
                if (!alive.expired()) onTrackingAnswer(answer);
            });
        }
    }
    // Without an answer the network waits for the home screen to ask.
    if (isConsented_) initAds();
}

AdsManager::~AdsManager() = default;

std::optional<bool> AdsManager::consentFlag(const nlohmann::json& stored) {
    if (!stored.is_string()) return std::nullopt;
    return !(stored == "not" || stored == "denied");
}

AdsManager::TrackingConsent AdsManager::trackingConsent(const std::string& answer) {
    if (answer == "authorized" || answer == "restricted") return {"authorized", true};
    if (answer == "denied" || answer == "notDetermined") return {"denied", false};
    return {answer, true};
}

std::optional<std::string> AdsManager::loadData() {
    const nlohmann::json& stored = services::userManager().getOption(kConsentOption);
    isConsented_ = consentFlag(stored);
    if (!stored.is_string()) return std::nullopt;
    return stored.get<std::string>();
}

void AdsManager::onTrackingAnswer(const std::string& answer) {
    const TrackingConsent consent = trackingConsent(answer);
    services::userManager().setOptions(kConsentOption, consent.stored);
    isConsented_ = consent.isConsented;  // for the loads from now on
}

void AdsManager::initAds() {
    eng::AdNetwork* ads = network();
    if (!ads) return;
    started_ = true;
    ads->init(
        [this, alive = std::weak_ptr<char>(alive_)](const eng::AdEvent& event) {
            if (!alive.expired()) onAdEvent(event);
        },
        false);
}

std::string AdsManager::adUnitId(const std::string& kind) const {
    auto it = unitIds_.find(kind);
    return it == unitIds_.end() ? std::string() : it->second;
}

void AdsManager::loadKind(const std::string& kind) {
    eng::AdNetwork* ads = network();
    if (!ads || ads->isLoaded(kind)) return;
    eng::AdLoadOptions options;
    options.adUnitId = adUnitId(kind);
    options.hasUserConsent = isConsented_;
    options.childDirected = false;
    ads->load(kind, options);
}

void AdsManager::reportDebug(const std::string& message) {
    if (GameAnalytics* analytics = services::findGameAnalytics()) analytics->error("Debug", message);
}

void AdsManager::onAdEvent(const eng::AdEvent& event) {
    if (event.phase == "init") {
        for (const char* kind : {kBanner, kInterstitial, kRewardedVideo, kRewardedInterstitial}) loadKind(kind);
    } else if (event.phase == "loaded") {
        if (event.kind == kBanner) {
            if (eng::AdNetwork* ads = network()) ads->show(kBanner);
        }
    } else if (event.phase == "displayed") {
        onDisplayed(event);
    } else if (event.phase == "closed") {
        endRequest();
    } else if (event.phase == "reward") {
        isCompleted_ = true;
    } else if (event.phase == "failed") {
        onFailed(event);
    } else {
        reportDebug(event.data + " phase " + event.phase);
    }
}

void AdsManager::onDisplayed(const eng::AdEvent& event) {
    // Only an advertisement that reached the screen counts: a network may take the show and then
    // have none to give (the browser's ad service decides at that moment).
    if (!showing_ || event.kind != *showing_ || onScreen_) return;
    onScreen_ = true;
    if (GameAnalytics* analytics = services::findGameAnalytics())
        analytics->design(std::string("ads:") + toString(status_));
    if (event.kind == kInterstitial) services::userManager().resetAdsCount();
}

void AdsManager::onFailed(const eng::AdEvent& event) {
    if (status_ != Status::Pause && status_ != Status::Full) return;
    reportDebug(event.data + " status " + toString(status_));
    // The advertisement that was allowed to show will never close: end the request now so
    // its caller is still called back.
    if (showing_ && event.kind == *showing_) endRequest();
}

void AdsManager::setStatus(Status status) {
    status_ = status;
    isCompleted_ = false;
    const std::string kind = status == Status::Pause ? kRewardedInterstitial : kInterstitial;
    eng::AdNetwork* ads = network();
    const bool mayShow =
        ads && ads->isLoaded(kind) && (kind != kInterstitial || services::userManager().isFullCount());
    if (!mayShow) {
        endRequest();
        return;
    }
    // The "ads:" event and, for the interstitial, the new count wait for the network's "displayed".
    showing_ = kind;
    onScreen_ = false;
    ads->show(kind);
}

void AdsManager::endRequest() {
    // Loads wait for the network to be started: before the player's answer nothing may load.
    if (started_)
        for (const char* kind : {kInterstitial, kRewardedVideo, kRewardedInterstitial}) loadKind(kind);
    const Status ended = status_;
    AdsCaller* engine = engine_;
    showing_.reset();
    onScreen_ = false;
    // Closed before the call back, so a caller that asks again at once starts a fresh request.
    status_ = Status::Closed;
    if (!engine) return;
    if (ended == Status::Full) engine->changeScene();
    else if (ended == Status::Pause) engine->closeAds(isCompleted_);
}

}  // namespace game
