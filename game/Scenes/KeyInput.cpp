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

nlohmann::json dumpHome() {
    const homes::HomeManager* manager = findHomeManager();
    return manager ? manager->dumpState() : nlohmann::json(nullptr);
}

bool onKey(Key key) {
    eng::SceneManager& scenes = eng::rt().scenes();
    // A key during a scene change would act on a screen that is going away.
    if (scenes.isTransitioning()) {
        return false;
    }
    const std::optional<std::string> current = scenes.currentName();
    if (current == "Home") {
        homes::HomeManager* manager = findHomeManager();
        return manager && manager->onKey(key);
    }
    if (current == "Game") {
        games::GameManager* manager = findGameManager();
        return manager && games::onGameKey(*manager, key, true);
    }
    return false;
}

games::GameManager* findGameManager() {
    auto* scene = dynamic_cast<Game*>(eng::rt().scenes().find("Game"));
    return scene ? dynamic_cast<games::GameManager*>(scene->controller()) : nullptr;
}

nlohmann::json dumpGame() {
    const games::GameManager* manager = findGameManager();
    return manager ? manager->dumpState() : nlohmann::json(nullptr);
}

bool onKeyUp(Key key) {
    eng::SceneManager& scenes = eng::rt().scenes();
    if (scenes.currentName() != "Game") {
        return false;
    }
    // Let go during a scene change too, so a held direction never sticks.
    games::GameManager* manager = findGameManager();
    return manager && games::onGameKey(*manager, key, false);
}

}  // namespace game
