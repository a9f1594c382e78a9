#include "Classes/Games/GameKeys.h"

#include "Classes/Commons/Board.h"
#include "Classes/Games/ControlManager.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/UIManager.h"

namespace game::games {

namespace {

// The open board of the game screen, or null while none takes keys.
Board* openBoard(GameManager& game) {
    GameBoard* board = game.status == GameStatus::Pause    ? game.uiManager->boards.pause.get()
                       : game.status == GameStatus::Result ? game.uiManager->boards.result.get()
                                                           : nullptr;
    return dynamic_cast<Board*>(board);
}

}  // namespace

void onGameKey(GameManager& game, Key key, bool pressed) {
    if (Board* board = pressed ? openBoard(game) : nullptr) {
        // Each press goes through the board's button protocol, so a locked board ignores it.
        if (key == Key::Enter || key == Key::Y || (key == Key::Pause && game.status == GameStatus::Pause)) {
            board->pressButtonNamed("yes");
        } else if (key == Key::N) {
            board->pressButtonNamed("no");
        }
        return;
    }
    ControlManager& controls = *game.controlManager;
    switch (key) {
        case Key::Right:
        case Key::Down:
        case Key::Left:
        case Key::Up: {
            // The direction keys are declared in direction-code order: Right 1, Down 2, Left 3, Up 4.
            const int code = static_cast<int>(key) - static_cast<int>(Key::Right) + 1;
            if (pressed) {
                controls.keyArrowDown(code);
            } else {
                controls.keyArrowUp(code);
            }
            break;
        }
        case Key::Pause:
            if (pressed) {
                controls.keyPause();
            }
            break;
        default: break;
    }
}

}  // namespace game::games
