#include "Classes/Games/GameKeys.h"

#include "Classes/Games/ControlManager.h"
#include "Classes/Games/GameManager.h"

namespace game::games {

void onGameKey(GameManager& game, Key key, bool pressed) {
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
