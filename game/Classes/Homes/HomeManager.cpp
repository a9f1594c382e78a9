/*
 * Decides what the home screen is waiting for and passes each change on to its managers. readyPlay
 * enters Consent or Doing, setStatus runs the entry work, and the option board comes back to Doing
 * through the same call when it closes. Keys are routed by the same status, so a press acts on
 * whatever is open. A game starts through Change, which falls back to Doing if the scene cannot be
 * entered.
 */
#include "Classes/Homes/HomeManager.h"

#include "Classes/Data/Services.h"
#include "Classes/Homes/ConsentBoard.h"
#include "Classes/Homes/ControlManager.h"
#include "Classes/Homes/OptionBoard.h"
#include "Classes/Homes/StorageNotice.h"
#include "Classes/Homes/UIManager.h"
#include "engine/Runtime.h"

namespace game::homes {

HomeManager::HomeManager(eng::Group& group) : group_(&group) {
    // The backdrop comes first so that every home image lies above it.
    controlManager_ = std::make_unique<ControlManager>(*this);
    uiManager_ = std::make_unique<UIManager>(*this);
    storageNotice_ = std::make_unique<StorageNotice>();
    status_ = HomeStatus::None;
}

HomeManager::~HomeManager() = default;

void HomeManager::startPlay() {
    uiManager_->startPlay();
    controlManager_->startPlay();
    services::coin().startPlay();
}

void HomeManager::readyPlay() {
    uiManager_->readyPlay();
    controlManager_->readyPlay();
    // Comes last because the entry actions work through the managers readied above.
    setStatus(checkConsent());
}

// Only null counts as unanswered: a stored "not" is an answer just like "consent" and leads to
// Doing.
HomeStatus HomeManager::checkConsent() const {
    return services::userManager().getOption("consent").is_null() ? HomeStatus::Consent : HomeStatus::Doing;
}

void HomeManager::setStatus(HomeStatus next) {
    // Set before the actions run: changeScene may call setStatus again from inside Change, and the
    // Doing it sets must be the value that remains.
    status_ = next;
    switch (next) {
        case HomeStatus::None:
            break;
        case HomeStatus::Consent:
            uiManager_->setStatus(HomeStatus::Consent);
            break;
        case HomeStatus::Doing:
            services::soundManager().sound("home1");
            uiManager_->setStatus(HomeStatus::Doing);
            controlManager_->setButtonVisible(true);
            // Shown from Doing only, so the notice waits until the advertising question has an
            // answer.
            storageNotice_->show();
            break;
        case HomeStatus::Option:
            uiManager_->setStatus(HomeStatus::Option);
            break;
        case HomeStatus::Change:
            changeScene();
            break;
    }
}

void HomeManager::changeScene() {
    if (!eng::rt().scenes().gotoScene("Game")) {
        // The game screen could not be built (reported already): the home screen stays in use.
        setStatus(HomeStatus::Doing);
    }
}

void HomeManager::hidePlay() {
    uiManager_->hidePlay();
    controlManager_->hidePlay();
    storageNotice_->hidePlay();
}

void HomeManager::endPlay() {
    controlManager_->endPlay();
}

void HomeManager::systemEvent(std::optional<eng::SystemEvent> event) {
    (void)event;
    controlManager_->systemEvent();
}

bool HomeManager::onKey(Key key) {
    switch (status_) {
        case HomeStatus::Doing:
            if (key == Key::Enter || key == Key::Space) {
                // As a tap on the backdrop: no sound, straight into a game.
                ControlManager& controls = *controlManager_;
                // A button still held by a touch is released first, so it is not left pressed when
                // the game starts.
                controls.setSelectedIndex(controls.selectedIndex, false);
                controls.pressButton(ControlManager::mapIndex);
                return true;
            }
            return false;
        case HomeStatus::Consent:
            // Without a board the key falls through and is reported as unhandled.
            if (ConsentBoard* board = uiManager_->board()) {
                if (key == Key::Enter || key == Key::Y) {
                    return board->pressButtonNamed("yes");
                }
                if (key == Key::N) {
                    return board->pressButtonNamed("no");
                }
            }
            return false;
        case HomeStatus::Option:
            if (key == Key::Enter || key == Key::Y || key == Key::Pause) {
                return uiManager_->optionBoard().pressButtonNamed("close");
            }
            return false;
        case HomeStatus::None:
        case HomeStatus::Change:
            // Change takes no keys, so a second Enter cannot ask for the scene change again.
            return false;
    }
    return false;
}

nlohmann::json HomeManager::dumpState() const {
    const OptionBoard& option = uiManager_->optionBoard();
    // Stays null without a consent board, so the dump tells a missing board from a hidden one.
    nlohmann::json consent = nullptr;
    if (const ConsentBoard* board = uiManager_->board()) {
        consent = {{"isVisible", board->isVisible}, {"isCompleted", board->isCompleted}};
    }
    return {
        {"status", toString(status_)},
        {"buttonNames", controlManager_->buttonNames},
        {"selectedIndex", controlManager_->selectedIndex},
        {"optionBoard",
         {{"isVisible", option.isVisible}, {"isCompleted", option.isCompleted}, {"selectedIndex", option.selectedIndex}}},
        {"consentBoard", consent},
        {"storageNotice", storageNotice_->dumpState()},
    };
}

}  // namespace game::homes
