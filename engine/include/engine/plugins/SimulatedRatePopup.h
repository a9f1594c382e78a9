#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/RatePopup.h"
#include "engine/plugins/OverlayView.h"

namespace eng {

// The native rate-this-app dialog without a store: a simulated dialog in the overlay ("Rate" /
// "Not now") that names the store page it would open. The store identifiers come from the caller's
// settings; this class holds none.
class SimulatedRatePopup : public RatePopup {
public:
    explicit SimulatedRatePopup(std::string appName = "this app");
    ~SimulatedRatePopup() override;

    void show(const RateOptions& options) override;

    // What a test harness reads and does.
    bool isShown() const;
    bool press(const std::string& label);  // "Rate" or "Not now"
    int shownCount() const { return shown_; }
    const std::optional<std::string>& lastChoice() const { return lastChoice_; }  // "rate" or "notNow"
    const std::optional<RateOptions>& lastOptions() const { return lastOptions_; }

private:
    std::string storePage(const RateOptions& options) const;

    std::string appName_;
    std::unique_ptr<OverlayView> dialog_;
    int shown_ = 0;
    std::optional<std::string> lastChoice_;
    std::optional<RateOptions> lastOptions_;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace eng
