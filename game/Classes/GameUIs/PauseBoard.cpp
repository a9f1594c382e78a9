/*
 * Runs the pause board from its opening to the player's choice. Once shown, it locks itself and
 * requests an advertisement; closeAds unlocks it. A pressed button records its name in target and
 * hides the board, and the end of hiding turns that name into the next game status.
 */
#include "Classes/GameUIs/PauseBoard.h"

#include "Classes/Data/Services.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/UIManager.h"

namespace game::gameuis {

PauseBoard::PauseBoard(games::UIManager& owner) : Board("pause"), engine(&owner) {}

PauseBoard::~PauseBoard() {
    // A request still running when the board goes must not call back into it.
    if (AdsManager* ads = services::find<AdsManager>("adsManager")) {
        ads->forgetEngine(this);
    }
}

void PauseBoard::initNames() {
    names = {"title", "text"};
    tag = "pauseBoardTag";
}

void PauseBoard::showText(const std::string& suffix) {
    setBoardText(
        services::propertyManager().getProperty("script", name + suffix, services::userManager().getCurLang()));
}

void PauseBoard::beforeBoard() { showText("before"); }

void PauseBoard::completeBoard() {
    // Reached after showing and after hiding alike; isVisible tells which. Any target but "yes"
    // leaves the game.
    if (!isVisible) {
        engine->engine->setStatus(target == "yes" ? games::GameStatus::Resume : games::GameStatus::Change);
        return;
    }
    showAds();
}

void PauseBoard::showAds() {
    isCompleted = false;
    showText("after");
    AdsManager& ads = services::adsManager();
    // The board registers before the request, so the call back has a receiver.
    ads.setEngine(this);
    ads.setStatus(AdsManager::Status::Pause);
}

void PauseBoard::closeAds(bool rewarded) {
    if (rewarded) {
        services::coin().rewardCoin(rewardCoins);
    }
    // Unlocks without a reward too, or the player would be stuck here.
    isCompleted = true;
}

void PauseBoard::pressButton(int index) {
    if (index < 1 || index > static_cast<int>(buttonNames.size())) {
        return;
    }
    // Button indexes start at 1, so index 1 picks buttonNames[0].
    target = buttonNames[static_cast<std::size_t>(index - 1)];
    setBoardVisible(false);
}

nlohmann::json PauseBoard::dumpState() const {
    return {{"isVisible", isVisible}, {"isCompleted", isCompleted}, {"target", target}};
}

}  // namespace game::gameuis
