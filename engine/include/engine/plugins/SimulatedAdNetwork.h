#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AdNetwork.h"
#include "engine/Ref.h"
#include "engine/plugins/OverlayView.h"

namespace eng {

// A local ad network that needs no internet, for desktop and headless runs. It answers like a real one:
// "init" after init, "loaded" within a second of each load, a full-screen advertisement in the overlay
// with a countdown and a close button that works at any time ("displayed" once it is on screen),
// "reward" for a rewarded kind closed after its countdown ran out, then "closed". The banner is a strip
// at the bottom of the visible area.
// Events come from engine timers, on the main thread between the game's own calls.
class SimulatedAdNetwork : public AdNetwork {
public:
    enum class Behaviour {
        Fill,      // every load succeeds
        NoFill,    // nothing ever loads; no event comes back
        Fail,      // every load fails with "failed"
        ShowFail,  // loads succeed, every show fails with "failed"
    };
    static std::optional<Behaviour> behaviourFromString(std::string_view name);  // "fill", "nofill", ...

    static constexpr double kLoadMs = 500;
    static constexpr double kCountdownMs = 5000;

    explicit SimulatedAdNetwork(Behaviour behaviour = Behaviour::Fill);
    ~SimulatedAdNetwork() override;

    void init(Listener listener, bool testMode) override;
    bool isLoaded(const std::string& kind) const override;
    void load(const std::string& kind, const AdLoadOptions& options) override;
    void show(const std::string& kind) override;

    // What a test harness reads and does.
    Behaviour behaviour() const { return behaviour_; }
    bool isInitialized() const { return initialized_; }
    std::optional<std::string> showingKind() const;
    double remainingCountdownMs() const;  // 0 when nothing shows or the countdown ran out
    bool isBannerVisible() const;
    const std::vector<std::string>& shownKinds() const { return shown_; }
    // The consent flag of the last load of a kind, when one was made.
    std::optional<std::optional<bool>> consentOfLastLoad(const std::string& kind) const;
    // Presses the close button of the full-screen advertisement; false when none shows.
    bool close();

private:
    struct Slot {
        bool loading = false;
        bool loaded = false;
        std::optional<bool> consent;
    };
    void emit(AdEvent event);
    void later(double ms, std::function<void()> fn);
    void showFullScreen(const std::string& kind);
    void showBanner();
    void closeFullScreen();
    void tickCountdown();
    std::string countdownText() const;
    static bool isRewarded(const std::string& kind);
    static std::string consentLabel(const std::optional<bool>& consent);

    Behaviour behaviour_;
    Listener listener_;
    bool initialized_ = false;
    std::map<std::string, Slot> slots_;
    std::vector<std::string> shown_;

    std::unique_ptr<OverlayView> fullScreen_;
    std::string fullScreenKind_;
    double shownAtMs_ = 0;
    Ref<Text> countdownLabel_;
    Ref<Group> banner_;  // a plain strip: it takes no touches

    // Timers outlive nothing: each one checks this token before touching the network.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace eng
