/*
 * Imitates the system's rating dialog with an OverlayView. show() builds it and notes the options,
 * and the button's action removes it and records the choice. While dialog_ is set, further calls
 * to show() are ignored and not counted.
 */
#include "engine/plugins/SimulatedRatePopup.h"

#include <algorithm>

#include "engine/Runtime.h"

namespace eng {

SimulatedRatePopup::SimulatedRatePopup(std::string appName) : appName_(std::move(appName)) {}

SimulatedRatePopup::~SimulatedRatePopup() = default;

void SimulatedRatePopup::show(const RateOptions& options) {
    if (dialog_) return;  // the system shows one dialog at a time
    ++shown_;
    lastOptions_ = options;
    const float width = 440;
    dialog_ = OverlayView::dialog(width, 300);
    OverlayView& view = *dialog_;
    const float x = view.area().centerX(), y = view.area().centerY();
    view.addText("Enjoying " + appName_ + "?", x, y - 100, 26, OverlayView::kDialogInk, width - 40);
    view.addText("Rate us", x, y - 60, 22, OverlayView::kDialogInk);
    view.addText(storePage(options), x, y - 20, 16, OverlayView::kDialogMuted, width - 40);
    // Builds the action for one button. The weak pointer guards the delay between press and
    // action, in which this popup may be destroyed.
    auto choose = [this, alive = std::weak_ptr<char>(alive_)](std::string choice) {
        return [this, alive, choice] {
            if (alive.expired()) return;
            dialog_.reset();
            lastChoice_ = choice;
        };
    };
    // Two buttons of 190 centred 105 either side of the middle reach from -200 to 200, leaving 20
    // between them and 20 to each edge of the 440 panel.
    view.addButton("Rate", x - 105, y + 90, 190, 56, OverlayView::kDialogButton, OverlayView::kDialogAction,
                   choose("rate"));
    view.addButton("Not now", x + 105, y + 90, 190, 56, OverlayView::kDialogButton, OverlayView::kDialogAction,
                   choose("notNow"));
}

// Any platform but "ios" is treated as Android.
std::string SimulatedRatePopup::storePage(const RateOptions& options) const {
    if (rt().device().platform() == "ios")
        return options.iosAppId.empty() ? "(no App Store id set)" : "App Store id " + options.iosAppId;
    const auto& stores = options.supportedAndroidStores;
    if (std::find(stores.begin(), stores.end(), "google") == stores.end()) return "(no supported store)";
    return options.androidPackage.empty() ? "(no package name set)" : "Google Play: " + options.androidPackage;
}

bool SimulatedRatePopup::isShown() const {
    return dialog_ && dialog_->isShown();
}

bool SimulatedRatePopup::press(const std::string& label) {
    return dialog_ && dialog_->press(label);
}

}  // namespace eng
