/*
 * Routes a desktop key to the running game's controls. Each event looks the game manager up anew,
 * so no pointer to it is kept between key presses.
 */
#include "Classes/Games/KeyInput.h"

#include "Classes/Games/ControlManager.h"
#include "Classes/Games/GameManager.h"
#include "Scenes/Game.h"
#include "engine/Runtime.h"

namespace game {

namespace {

games::GameManager* currentGame() {
    // Asked before eng::rt(), since a key may come while there is no runtime.
    if (!eng::Runtime::exists()) {
        return nullptr;
    }
    eng::SceneManager& scenes = eng::rt().scenes();
    if (scenes.currentName() != "Game") {
        return nullptr;
    }
    auto* scene = dynamic_cast<Game*>(scenes.find("Game"));
    return scene ? dynamic_cast<games::GameManager*>(scene->controller()) : nullptr;
}

}  // namespace

void onKey(Key key, bool pressed) {
    games::GameManager* game = currentGame();
    if (!game) {
        return;
    }
    games::ControlManager& controls = *game->controlManager;
    // Pause has to leave here: its value 4 would become code 5, which no arrow key has.
    if (key == Key::Pause) {
        if (pressed) {
            controls.keyPause();
        }
        return;
    }
    // The keys are declared in direction-code order: Right 1, Down 2, Left 3, Up 4.
    const int code = static_cast<int>(key) + 1;
    if (pressed) {
        controls.keyArrowDown(code);
    } else {
        controls.keyArrowUp(code);
    }
}

}  // namespace game
