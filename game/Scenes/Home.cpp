#include "Scenes/Home.h"

#include "Classes/Data/Services.h"
#include "Main.h"
#include "engine/Runtime.h"

namespace game {

Home::Home(HomeControllerFactory factory) : factory_(std::move(factory)) {}

void Home::create(eng::Group& view) {
    eng::Runtime& rt = eng::rt();
    eng::Group& group = rt.newGroup(&view);
    controller_ = factory_(group);

    // Installed for the rest of the run: the home controller hears system events on every screen.
    rt.events().addSystemListener([this](eng::SystemEvent) {
        // The event's kind is withheld, so the controller learns only that something happened.
        controller_->systemEvent(std::nullopt);
        reapplyImmersiveMode();
    });
    // Home errors carry no prefix, unlike those reported with "@logo" or "@game".
    rt.events().addErrorListener([](const std::string& message) { reportCriticalError("", message); });
}

void Home::show(eng::ScenePhase phase) {
    if (phase == eng::ScenePhase::Will) {
        // The game is the next screen: its pictures are decoded while this one is up.
        if (auto* sprites = services::find<SpriteManager>("spriteManager")) {
            sprites->keepScreens({"Home", "Game"});
        }
        controller_->startPlay();
    } else {
        controller_->readyPlay();
    }
}

void Home::hide(eng::ScenePhase phase) {
    if (phase == eng::ScenePhase::Will) {
        controller_->hidePlay();
    } else {
        controller_->endPlay();
    }
}

}  // namespace game
