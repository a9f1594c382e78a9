/*
 * Saves the player's consent choice before hiding the board; once hidden, completeBoard hands on
 * to the owner's checkOption.
 */
#include "Classes/Homes/ConsentBoard.h"

#include "Classes/Homes/UIManager.h"

namespace game::homes {

ConsentBoard::ConsentBoard(UIManager& owner) : Board("consent"), engine(&owner) {}

void ConsentBoard::initNames() {
    names = {"text"};
}

void ConsentBoard::pressButton(int index) {
    // An index other than 1 is saved as a refusal.
    engine->saveConsentStatus(index == 1 ? "consent" : "not");
    setBoardVisible(false);
}

void ConsentBoard::completeBoard() {
    if (isVisible) {
        isCompleted = true;
    } else {
        engine->checkOption();
    }
}

}  // namespace game::homes
