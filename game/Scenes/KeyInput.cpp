#include "Classes/Games/GameKeys.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Homes/HomeManager.h"
#include "Main.h"
#include "Scenes/Game.h"
#include "Scenes/Home.h"
#include "engine/Runtime.h"

namespace game {

homes::HomeManager* findHomeManager() {
    auto* home = dynamic_cast<Home*>(eng::rt().scenes().find("Home"));
    return home ? dynamic_cast<homes::HomeManager*>(home->controller()) : nullptr;
}

games::GameManager* findGameManager() {
    auto* scene = dynamic_cast<Game*>(eng::rt().scenes().find("Game"));
    return scene ? dynamic_cast<games::GameManager*>(scene->controller()) : nullptr;
}

void onKey(Key key, bool pressed) {
    if (!eng::Runtime::exists()) {
        return;
    }
    eng::SceneManager& scenes = eng::rt().scenes();
    const bool onGame = scenes.currentName() == "Game";
    // A key let go still reaches the game during a scene change, so a held direction never sticks.
    if (onGame && !pressed) {
        if (games::GameManager* manager = findGameManager()) {
            games::onGameKey(*manager, key, false);
        }
        return;
    }
    // A key pressed during a scene change would act on a screen that is going away; one pressed while an
    // advertisement or a system dialog covers the screen belongs to that view, as a touch would.
    if (scenes.isTransitioning() || eng::rt().touch().isOverlayTakingTouches()) {
        return;
    }
    if (scenes.currentName() == "Home" && pressed) {
        if (homes::HomeManager* manager = findHomeManager()) {
            manager->onKey(key);
        }
    } else if (onGame) {
        if (games::GameManager* manager = findGameManager()) {
            games::onGameKey(*manager, key, true);
        }
    }
}

}  // namespace game
