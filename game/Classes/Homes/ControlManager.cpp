/*
 * Lays out the green backdrop and the home buttons, and turns touches into actions. The backdrop
 * carries the one touch listener: routeTouch reads HomeManager's status and passes the event to
 * the buttons here, to the consent question or to the option board. For the buttons, touchListener
 * carries selectedIndex from touch-down to release, and pressButton then acts on it. Steps that
 * leave the waiting state go back through HomeManager::setStatus, which also decides where the
 * next touch is routed.
 */
#include "Classes/Homes/ControlManager.h"

#include "Classes/Commons/OnOffButton.h"
#include "Classes/Data/Services.h"
#include "Classes/Homes/HomeManager.h"
#include "Classes/Homes/OptionBoard.h"
#include "Classes/Homes/UIManager.h"
#include "engine/Runtime.h"

#ifndef SNAKE_PACKAGE_ID
#define SNAKE_PACKAGE_ID ""
#endif

namespace game::homes {

namespace {

// Store identifiers of the rating pop-up are build settings; the package id has a build-time default.
constexpr const char* iosAppIdSetting = "store.ios.appId";
constexpr const char* androidPackageSetting = "store.android.package";
// The Android stores whose rating page the pop-up may open.
constexpr const char* supportedAndroidStore = "google";

}  // namespace

ControlManager::ControlManager(HomeManager& owner) : engine(&owner) {
    const MetaManager& meta = services::metaManager();
    // The layout is centred on x = 320, and aw is the width it spans: with aw = 640 the edges are
    // 0 and 640.
    const double left = 320 - meta.aw / 2;
    const double right = 320 + meta.aw / 2;
    const double b = meta.uis.levelbase.height;
    const double yH = meta.uis.levelbase.y;
    const double size = meta.uis.buttonSize;
    // The left-hand buttons stand 1.35 b apart; with left = 0 and b = 80 their x values are 60,
    // 168 and 276.
    pos["soundButton"] = {left + 0.75 * b, yH, size, size};
    pos["optionButton"] = {left + 2.1 * b, yH, size, size};
    pos["consentButton"] = {left + 3.45 * b, yH, size, size};
    pos["reviewButton"] = {right - b, meta.tiles.map.bottom + size, size, size};

    const LayoutRect& frame = meta.pos.frame;
    eng::Rect& base = eng::rt().newRect(nullptr, static_cast<float>(frame.x), static_cast<float>(frame.y),
                                        static_cast<float>(frame.width), static_cast<float>(frame.height));
    base.fill = eng::Color::rgb255(4, 128, 66);
    // Hidden and without a listener until startPlay, so no touch is routed before the screen
    // starts.
    base.isVisible = false;
    base_ = base.refAs<eng::Rect>();

    buttons["sound"] = Button::make<OnOffButton>(*this, "sound");
    buttons["review"] = Button::make<PressButton>(*this, "review");
    buttons["option"] = Button::make<PressButton>(*this, "option");
    // The place in this list, not in the map, gives a button its index: sound 1, option 2, review
    // 3, consent 4. It also sets the order of drawing and hit testing.
    buttonNames = {"sound", "option", "review"};
    // Only a board answer can be switched here; the check runs once, so an answer given during this run
    // shows its button from the next start on.
    const nlohmann::json& consent = services::userManager().getOption("consent");
    // The values "authorized" and "denied", which UIManager stores after a tracking request, match
    // neither word and so get no button.
    if (consent == "consent" || consent == "not") {
        buttonNames.push_back("consent");
        buttons["consent"] = Button::make<OnOffButton>(*this, "consent");
    }
    selectedIndex = -1;
}

ControlManager::~ControlManager() {
    // The backdrop's listener captures this, so the backdrop must not outlive the manager.
    if (eng::Rect* base = base_.get()) {
        base->removeSelf();
    }
}

PressButton* ControlManager::button(const std::string& name) const {
    auto entry = buttons.find(name);
    return entry == buttons.end() ? nullptr : entry->second.get();
}

void ControlManager::startPlay() {
    selectedIndex = -1;
    setBaseVisible(true);
}

void ControlManager::hidePlay() {
    // Only the buttons go here; the backdrop and its listener stay until endPlay.
    setButtonVisible(false);
}

void ControlManager::endPlay() {
    setBaseVisible(false);
}

void ControlManager::systemEvent() {
    setSelectedIndex(selectedIndex, false);
}

void ControlManager::setBaseVisible(bool isVisible) {
    eng::Rect* base = base_.get();
    if (!base) {
        return;
    }
    base->isVisible = isVisible;
    if (isVisible) {
        // The listener is installed only while the backdrop is shown, and it always goes through
        // routeTouch, so a change of status needs no new listener.
        base->setTouchListener([this](const eng::TouchEvent& event) { return routeTouch(event); });
    } else {
        base->setTouchListener(nullptr);
    }
}

void ControlManager::setButtonVisible(bool isVisible) {
    for (const std::string& name : buttonNames) {
        if (PressButton* b = button(name)) {
            // Raising the buttons one by one leaves the last name on top, which agrees with
            // getTouchedIndex, where the last hit wins.
            b->toFront();
            b->setButtonVisible(isVisible);
        }
    }
}

bool ControlManager::routeTouch(const eng::TouchEvent& event) {
    switch (engine->status()) {
        case HomeStatus::Doing:
            touchListener(event);
            break;
        case HomeStatus::Consent:
            engine->uiManager().touchListener(event);
            break;
        case HomeStatus::Option:
            engine->uiManager().optionBoard().touchListener(event);
            break;
        // While nothing is active or the scene is changing, touches are swallowed, so a second tap
        // cannot start another change.
        case HomeStatus::None:
        case HomeStatus::Change:
            break;
    }
    return true;
}

void ControlManager::touchListener(const eng::TouchEvent& event) {
    x = event.x;
    y = event.y;
    const int index = getTouchedIndex();
    switch (event.phase) {
        case eng::TouchPhase::Began:
            // A touch-down on the backdrop is remembered as 10, just as one on a button is
            // remembered as 1 to 4.
            setSelectedIndex(index, true);
            break;
        case eng::TouchPhase::Moved:
            // Crossing between the backdrop and a button, or between buttons, cancels the touch.
            if (selectedIndex >= 0 && index != selectedIndex) {
                // Sliding from option (2) to sound (1) resets selectedIndex to -1, and sliding
                // back does not select again, so the release presses nothing.
                setSelectedIndex(selectedIndex, false);
            }
            break;
        case eng::TouchPhase::Ended:
            // A cancelled touch left -1 here and is ignored; 10 passes, which is how a tap on the
            // backdrop starts a game.
            if (selectedIndex > 0) {
                pressButton(selectedIndex);
            }
            setSelectedIndex(selectedIndex, false);
            break;
        case eng::TouchPhase::Cancelled:
            setSelectedIndex(selectedIndex, false);
            break;
    }
}

int ControlManager::getTouchedIndex() const {
    // mapIndex must stay above the number of buttons, or a real button would share its index.
    int found = mapIndex;
    for (std::size_t i = 0; i < buttonNames.size(); ++i) {
        if (PressButton* b = button(buttonNames[i]); b && b->isSelected(x, y)) {
            found = static_cast<int>(i) + 1;
        }
    }
    return found;
}

void ControlManager::setSelectedIndex(int index, bool selected) {
    // 10 and -1 fall outside the range, so for them only selectedIndex changes and no button is
    // touched.
    if (index >= 1 && index <= static_cast<int>(buttonNames.size())) {
        if (PressButton* b = button(buttonNames[static_cast<std::size_t>(index - 1)])) {
            b->setSelected(selected);
        }
    }
    // Deselecting ends at -1 whatever index was passed.
    selectedIndex = selected ? index : -1;
}

void ControlManager::pressButton(int index) {
    // This test has to precede the range check, which would reject 10 as larger than the list.
    if (index == mapIndex) {
        changeScene("Game");
        return;
    }
    if (index < 1 || index > static_cast<int>(buttonNames.size())) {
        return;
    }
    // Actions are chosen by name, so they do not depend on the order of the list or on whether the
    // consent button exists.
    const std::string& name = buttonNames[static_cast<std::size_t>(index - 1)];
    if (name == "sound") {
        services::userManager().changeOption("sound");
        // The option is switched first, so that the button and the sound manager refresh after the
        // change.
        button(name)->loadStatus();
        services::soundManager().refreshOption();
    } else if (name == "option") {
        engine->setStatus(HomeStatus::Option);
    } else if (name == "review") {
        showReview();
    } else if (name == "consent") {
        // The advertising service reads the stored answer at its next start; nothing else is told.
        services::userManager().changeOption("consent");
        button(name)->loadStatus();
    }
}

void ControlManager::showReview() {
    eng::Runtime& rt = eng::rt();
    if (!rt.plugins().rating) {
        return;
    }
    eng::RateOptions options;
    options.iosAppId = rt.settings().getOr(iosAppIdSetting, "");
    // The build-time id serves only as the fallback when the runtime setting is absent.
    options.androidPackage = rt.settings().getOr(androidPackageSetting, SNAKE_PACKAGE_ID);
    options.supportedAndroidStores = {supportedAndroidStore};
    rt.plugins().rating->show(options);
}

void ControlManager::changeScene(const std::string& name) {
    (void)name;  // the home screen leads only to "Game"; HomeManager::changeScene goes there
    // Entering Change makes HomeManager go to the scene at once; if that fails, it puts the status
    // back to Doing and the controls work again.
    engine->setStatus(HomeStatus::Change);
}

}  // namespace game::homes
