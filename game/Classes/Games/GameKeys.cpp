#include "Classes/Games/GameKeys.h"

#include "Classes/Games/ControlManager.h"
#include "Classes/Games/GameManager.h"

namespace game::games {

namespace {

// The direction code of a steering key, 0 for any other key.
int directionOf(Key key) {
    switch (key) {
        case Key::Right:
        case Key::D: return 1;
        case Key::Down:
        case Key::S: return 2;
        case Key::Left:
        case Key::A: return 3;
        case Key::Up:
        case Key::W: return 4;
        default: return 0;
    }
}

}  // namespace

bool onGameKey(GameManager& game, Key key, bool pressed) {
    ControlManager& controls = *game.controlManager;
    if (key == Key::Escape || key == Key::P) {
        if (pressed) {
            controls.keyPause();
        }
        return true;
    }
    const int code = directionOf(key);
    if (code == 0) {
        return false;
    }
    if (pressed) {
        controls.keyArrowDown(code);
    } else {
        controls.keyArrowUp(code);
    }
    return true;
}

}  // namespace game::games
