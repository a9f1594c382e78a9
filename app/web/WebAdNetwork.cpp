/*
 * Passes the game's ad requests to the page's webAds object through small JavaScript functions and
 * fetches the page's events back by polling. Requests go straight through, except that a loaded
 * rewarded interstitial first opens an offer, whose answer then shows or declines the ad. The
 * constructor starts the page's side, so it comes before init and every other call. Events and
 * changes of the sound switch travel only when deliverEvents runs, so it has to be called
 * regularly.
 */
#include "WebAdNetwork.h"

#include <emscripten.h>

#include <array>

// clang-format off
EM_JS(void, webads_start, (const char* client, const char* slot, int test), {
    Module['webAds'].start(UTF8ToString(client), UTF8ToString(slot), test !== 0);
});
EM_JS(void, webads_init, (), { Module['webAds'].init(); });
EM_JS(int, webads_is_loaded, (const char* kind), { return Module['webAds'].isLoaded(UTF8ToString(kind)) ? 1 : 0; });
EM_JS(void, webads_load, (const char* kind, int consent), { Module['webAds'].load(UTF8ToString(kind), consent); });
EM_JS(void, webads_show, (const char* kind), { Module['webAds'].show(UTF8ToString(kind)); });
EM_JS(int, webads_holding, (), { return Module['webAds'].holding ? 1 : 0; });
EM_JS(void, webads_offer, (const char* kind, int open, const char* title), {
    Module['webAds'].offer(UTF8ToString(kind), open !== 0, UTF8ToString(title));
});
EM_JS(void, webads_decline, (const char* kind), { Module['webAds'].decline(UTF8ToString(kind)); });
EM_JS(void, webads_set_sound, (int on), { Module['webAds'].setSound(on !== 0); });
EM_JS(int, webads_consent_tool_answer, (), { return Module['webAds'].consentToolAnswer(); });
// Copies the next event into the buffer; 0 when none waits.
EM_JS(int, webads_next, (char* buffer, int size), {
    var event = Module['webAds'].next();
    if (!event) return 0;
    stringToUTF8(event, buffer, size);
    return 1;
});
// clang-format on

namespace {

// The match is exact: "On", "1" and an empty value all count as off.
bool isOn(const std::string& value) { return value == "on" || value == "true"; }

constexpr const char* kRewarded = "rewardedInterstitial";

}  // namespace

std::optional<WebAdNetwork::Options> WebAdNetwork::fromSettings(const eng::Settings& settings) {
    Options options;
    options.client = settings.getOr("ads.web.client", "");
    if (options.client.empty()) return std::nullopt;
    options.bannerSlot = settings.getOr("ads.web.bannerSlot", "");
    options.test = isOn(settings.getOr("ads.web.test", ""));
    return options;
}

WebAdNetwork::WebAdNetwork(const Options& options, Game game) : game_(std::move(game)) {
    webads_start(options.client.c_str(), options.bannerSlot.c_str(), options.test ? 1 : 0);
}

// The game's test flag is not used: the page's own setting chooses the API's test mode.
void WebAdNetwork::init(Listener listener, bool /*testMode*/) {
    listener_ = std::move(listener);
    webads_init();
}

bool WebAdNetwork::isLoaded(const std::string& kind) const { return webads_is_loaded(kind.c_str()) != 0; }

void WebAdNetwork::load(const std::string& kind, const eng::AdLoadOptions& options) {
    // Three states in one number for the page: -1 when the consent is unknown, 1 when given, 0
    // when refused.
    const int consent = !options.hasUserConsent ? -1 : *options.hasUserConsent ? 1 : 0;
    webads_load(kind.c_str(), consent);
}

void WebAdNetwork::show(const std::string& kind) {
    // Without a loaded ad the request goes to the page like that of any other kind, so the player
    // is not asked about an ad that is not there.
    if (kind != kRewarded || !isLoaded(kind)) {
        webads_show(kind.c_str());
        return;
    }
    if (offer_) return;  // one offer at a time; its answer ends the request
    const std::string language = game_.language ? game_.language() : "EN";
    // The weak pointer expires together with this network, so an answer that arrives later is
    // dropped before it can use this.
    offer_ = std::make_unique<RewardOffer>(language, game_.rewardCoins,
                                           [this, kind, alive = std::weak_ptr<char>(alive_)](bool watch) {
                                               if (!alive.expired()) answerOffer(kind, watch);
                                           });
    webads_offer(kind.c_str(), 1, offer_->title().c_str());
}

void WebAdNetwork::answerOffer(const std::string& kind, bool watch) {
    offer_.reset();
    webads_offer(kind.c_str(), 0, "");
    // Calls the page directly: going through show() again would open another offer while the ad is
    // loaded.
    if (watch) webads_show(kind.c_str());
    else webads_decline(kind.c_str());
}

void WebAdNetwork::followSound() {
    // A missing soundOn counts as sound on. sound_ starts empty and so equals neither state, which
    // makes the first call tell the page in any case; later calls do so only after a change.
    const bool on = !game_.soundOn || game_.soundOn();
    if (sound_ == on) return;
    sound_ = on;
    webads_set_sound(on ? 1 : 0);
}

std::optional<bool> WebAdNetwork::consentToolAnswer() const {
    const int answer = webads_consent_tool_answer();
    // A negative number means no answer yet or none needed; 1 is consent and anything else from 0
    // up is a refusal.
    if (answer < 0) return std::nullopt;
    return answer == 1;
}

bool WebAdNetwork::holdsTheGame() const { return webads_holding() != 0; }

void WebAdNetwork::deliverEvents() {
    followSound();
    std::array<char, 512> buffer{};
    while (webads_next(buffer.data(), static_cast<int>(buffer.size()))) {
        const std::string text(buffer.data());
        // An event is phase, kind and data, parted by the first two newlines; further newlines
        // stay in the data. "failed\nbanner\nno fill" gives the phase "failed", the kind "banner"
        // and the data "no fill", and sets isError.
        const auto first = text.find('\n');
        const auto second = first == std::string::npos ? first : text.find('\n', first + 1);
        // Text without both separators is skipped, and the loop goes on with the next event.
        if (second == std::string::npos) continue;
        eng::AdEvent event;
        event.phase = text.substr(0, first);
        event.kind = text.substr(first + 1, second - first - 1);
        event.data = text.substr(second + 1);
        event.isError = event.phase == "failed";
        if (listener_) listener_(event);
    }
}
