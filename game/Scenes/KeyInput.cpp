#include "Classes/Homes/HomeManager.h"
#include "Main.h"
#include "Scenes/Home.h"
#include "engine/Runtime.h"

namespace game {

homes::HomeManager* findHomeManager() {
    auto* home = dynamic_cast<Home*>(eng::rt().scenes().find("Home"));
    return home ? dynamic_cast<homes::HomeManager*>(home->controller()) : nullptr;
}

void onKey(Key key, bool pressed) {
    if (!eng::Runtime::exists()) {
        return;
    }
    eng::SceneManager& scenes = eng::rt().scenes();
    // A key during a scene change would act on a screen that is going away.
    if (scenes.isTransitioning()) {
        return;
    }
    if (scenes.currentName() == "Home" && pressed) {
        if (homes::HomeManager* manager = findHomeManager()) {
            manager->onKey(key);
        }
    }
}

}  // namespace game
