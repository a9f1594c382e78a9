/*
 * Plays an advertisement network without any network traffic: load fills a slot per kind after a
 * delay, show uses the slot and draws a banner or a full-screen view, and the listener hears of it
 * through events. The chosen behaviour decides whether loads and shows succeed. Timed work goes
 * through later(), which drops it once this object is gone. A full-screen advertisement runs a
 * countdown, and closing it after the countdown earns the reward if its kind is a rewarded one.
 */
#include "engine/plugins/SimulatedAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"

namespace eng {

namespace {
constexpr const char* kBanner = "banner";
constexpr float kBannerHeight = 50;

std::string kindTitle(const std::string& kind) {
    if (kind == "interstitial") return "Interstitial";
    if (kind == "rewardedVideo") return "Rewarded video";
    if (kind == "rewardedInterstitial") return "Rewarded interstitial";
    return kind;
}
}  // namespace

std::optional<SimulatedAdNetwork::Behaviour> SimulatedAdNetwork::behaviourFromString(std::string_view name) {
    if (name == "fill") return Behaviour::Fill;
    if (name == "nofill") return Behaviour::NoFill;
    if (name == "fail") return Behaviour::Fail;
    if (name == "showfail") return Behaviour::ShowFail;
    return std::nullopt;
}

SimulatedAdNetwork::SimulatedAdNetwork(Behaviour behaviour) : behaviour_(behaviour) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    if (Group* banner = banner_.get()) banner->removeSelf();
}

// The weak pointer expires with alive_, so a timer that outlives this object does not call into
// freed memory.
void SimulatedAdNetwork::later(double ms, std::function<void()> fn) {
    std::weak_ptr<char> alive = alive_;
    rt().tweens().after(ms, [alive, fn = std::move(fn)] {
        if (!alive.expired()) fn();
    });
}

void SimulatedAdNetwork::emit(AdEvent event) {
    // A copy: the listener may call init again and replace itself.
    Listener listener = listener_;
    if (listener) listener(event);
}

void SimulatedAdNetwork::init(Listener listener, bool testMode) {
    (void)testMode;  // every advertisement of this network is a test advertisement
    listener_ = std::move(listener);
    initialized_ = true;
    // Sent through later() so that init returns before the listener is first called.
    later(0, [this] { emit({"init", "", false, "simulated network ready"}); });
}

bool SimulatedAdNetwork::isLoaded(const std::string& kind) const {
    auto it = slots_.find(kind);
    return it != slots_.end() && it->second.loaded;
}

void SimulatedAdNetwork::load(const std::string& kind, const AdLoadOptions& options) {
    // The slot is created on the first request, and the consent is stored even when the request
    // goes no further.
    Slot& slot = slots_[kind];
    slot.consent = options.hasUserConsent;
    if (!initialized_) {
        later(0, [this, kind] { emit({"failed", kind, true, "network not initialised"}); });
        return;
    }
    // These cases end without an event: a kind already loaded or on its way is not loaded twice,
    // and NoFill leaves the caller waiting.
    if (slot.loaded || slot.loading || behaviour_ == Behaviour::NoFill) return;
    slot.loading = true;
    later(kLoadMs, [this, kind] {
        Slot& s = slots_[kind];
        s.loading = false;
        if (behaviour_ == Behaviour::Fail) {
            emit({"failed", kind, true, "simulated load failure"});
            return;
        }
        s.loaded = true;
        emit({"loaded", kind, false, "simulated " + kind});
    });
}

void SimulatedAdNetwork::show(const std::string& kind) {
    std::string why;
    // The first reason that applies is the one reported. A banner may be shown beside a
    // full-screen advertisement, but two full-screen ones may not overlap.
    if (behaviour_ == Behaviour::ShowFail) why = "simulated show failure";
    else if (!isLoaded(kind)) why = "not loaded";
    else if (kind != kBanner && fullScreen_) why = "another advertisement is showing";
    if (!why.empty()) {
        // Like a real network, a show that cannot happen uses up the loaded advertisement.
        if (kind != kBanner) slots_[kind].loaded = false;
        later(0, [this, kind, why] { emit({"failed", kind, true, why}); });
        return;
    }
    // Only shows that pass the checks are listed; a refused one has returned above.
    shown_.push_back(kind);
    if (kind == kBanner) showBanner();
    else showFullScreen(kind);
}

void SimulatedAdNetwork::showBanner() {
    // A banner stays up once shown, so showing it again draws no second strip.
    if (banner_) return;
    const VisibleArea area = VisibleArea::current();
    Group& group = rt().newGroup(&rt().overlay());
    banner_ = group.refAs<Group>();
    // Shapes are placed by their centre, so half the height, 25 units, is taken off to rest the
    // strip on the bottom edge.
    const float y = area.bottom() - kBannerHeight / 2;
    Rect& strip = rt().newRect(&group, area.centerX(), y, area.width, kBannerHeight);
    strip.fill = Color::grey(0.92f);
    strip.stroke = Color::grey(0.6f);
    strip.strokeWidth = 1;
    TextStyle style;
    style.text = "Advertisement - test banner (" + consentLabel(slots_[kBanner].consent) + ")";
    style.fontSize = 18;
    style.fill = Color::grey(0.25f);
    rt().newText(&group, style, area.centerX(), y);
    // A full-screen advertisement opened before keeps covering the banner.
    if (fullScreen_ && fullScreen_->group()) fullScreen_->group()->toFront();
}

void SimulatedAdNetwork::showFullScreen(const std::string& kind) {
    Slot& slot = slots_[kind];
    slot.loaded = false;  // an advertisement is shown once
    // The kind, the start time and the view must all be set before countdownText() is called
    // below: without a view the remaining time is 0 and the label would start with its closing
    // text.
    fullScreenKind_ = kind;
    shownAtMs_ = rt().now();
    fullScreen_ = std::make_unique<OverlayView>(Color::grey(0.1f));
    OverlayView& view = *fullScreen_;
    const VisibleArea& area = view.area();
    const Color white = Color::grey(1);
    const Color muted = Color::grey(0.7f);
    view.addText("Advertisement", area.centerX(), area.top + 70, 40, white);
    view.addText(kindTitle(kind) + " - test advertisement", area.centerX(), area.centerY() - 60, 24, muted);
    view.addText(consentLabel(slot.consent), area.centerX(), area.centerY() - 20, 22, muted);
    countdownLabel_ = view.addText(countdownText(), area.centerX(), area.centerY() + 50, 28, white).refAs<Text>();
    const float size = 56;
    // The button's centre lies 28 + 16 = 44 units from the top and right edges, which leaves a
    // margin of 16.
    view.addButton("X", area.right() - size / 2 - 16, area.top + size / 2 + 16, size, size, Color::grey(0.3f), white,
                   [this, alive = std::weak_ptr<char>(alive_)] {
                       if (!alive.expired()) closeFullScreen();
                   });
    later(1000, [this] { tickCountdown(); });
    // Between frames, like every event; a close pressed later still comes after it.
    later(0, [this, kind] { emit({"displayed", kind, false, "simulated " + kind}); });
}

void SimulatedAdNetwork::tickCountdown() {
    if (!fullScreen_) return;
    if (Text* label = countdownLabel_.get()) label->setText(countdownText());
    // The last step is shortened to what remains: with 300 ms left the next tick comes in 300 ms,
    // so the closing text appears on time. At 0 the ticking ends.
    if (remainingCountdownMs() > 0) later(std::min(1000.0, remainingCountdownMs()), [this] { tickCountdown(); });
}

std::string SimulatedAdNetwork::countdownText() const {
    const double remaining = remainingCountdownMs();
    const bool rewarded = isRewarded(fullScreenKind_);
    if (remaining <= 0) return rewarded ? "Reward earned - close the ad" : "Close the ad";
    // Rounded up, so 4200 ms reads "5 s" and the label never shows "0 s" while time remains.
    const int seconds = static_cast<int>(std::ceil(remaining / 1000));
    return (rewarded ? "Reward in " : "Ad ends in ") + std::to_string(seconds) + " s";
}

// Runs from the X button's action, after the view has already hidden itself. The state is cleared
// before any event goes out, so a listener may show the next advertisement from within its
// callback. The reward comes before "closed".
void SimulatedAdNetwork::closeFullScreen() {
    if (!fullScreen_) return;
    // The reward is decided by when the viewer pressed, not by when the press reached us.
    const double pressedAt = fullScreen_->answeredAtMs().value_or(rt().now());
    const bool countdownOver = pressedAt - shownAtMs_ >= kCountdownMs;
    const std::string kind = fullScreenKind_;
    fullScreen_.reset();
    fullScreenKind_.clear();
    if (countdownOver && isRewarded(kind)) emit({"reward", kind, false, "simulated reward"});
    emit({"closed", kind, false, "simulated " + kind});
}

// Presses X as a finger would, so the events follow later, not during this call. False means
// nothing was showing or X was already pressed.
bool SimulatedAdNetwork::close() {
    return fullScreen_ && fullScreen_->press("X");
}

std::optional<std::string> SimulatedAdNetwork::showingKind() const {
    // Between the press and closeFullScreen() the view still exists but is hidden, and that counts
    // as not showing.
    if (!fullScreen_ || !fullScreen_->isShown()) return std::nullopt;
    return fullScreenKind_;
}

double SimulatedAdNetwork::remainingCountdownMs() const {
    if (!fullScreen_) return 0;
    return std::max(0.0, kCountdownMs - (rt().now() - shownAtMs_));
}

bool SimulatedAdNetwork::isBannerVisible() const {
    const Group* banner = banner_.get();
    return banner && banner->isVisible;
}

// The outer value is empty when the kind has no slot; the inner one is empty when the load was
// made before the user had answered.
std::optional<std::optional<bool>> SimulatedAdNetwork::consentOfLastLoad(const std::string& kind) const {
    auto it = slots_.find(kind);
    if (it == slots_.end()) return std::nullopt;
    return it->second.consent;
}

bool SimulatedAdNetwork::isRewarded(const std::string& kind) {
    return kind == "rewardedVideo" || kind == "rewardedInterstitial";
}

std::string SimulatedAdNetwork::consentLabel(const std::optional<bool>& consent) {
    // No answer yet counts as no consent: nothing personal is used without a yes.
    return consent.value_or(false) ? "personalised" : "non-personalised";
}

}  // namespace eng
