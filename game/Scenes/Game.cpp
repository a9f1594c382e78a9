#include "Scenes/Game.h"

#include "Classes/Data/Services.h"
#include "Main.h"

namespace game {

Game::Game(GameControllerFactory factory) : factory_(std::move(factory)) {}

void Game::create(eng::Group& view) {
    eng::Runtime& rt = eng::rt();
    eng::Group& baseGroup = rt.newGroup(&view);
    eng::Group& tileGroup = rt.newGroup(&view);
    controller_ = factory_(baseGroup, tileGroup);

    // Installed for the rest of the run: the game controller hears system events on every screen.
    rt.events().addSystemListener([this](eng::SystemEvent event) {
        controller_->systemEvent(event);
        reapplyImmersiveMode();
    });
    rt.events().addErrorListener([](const std::string& message) { reportCriticalError("@game", message); });
}

void Game::show(eng::ScenePhase phase) {
    if (phase == eng::ScenePhase::Will) {
        // The home screen comes next: its pictures stay decoded while this one is up.
        if (auto* sprites = services::find<SpriteManager>("spriteManager")) {
            sprites->keepScreens({"Game", "Home"});
        }
        controller_->startPlay();
        return;
    }
    controller_->readyPlay();
    if (!frameListener_) {
        frameListener_ = eng::rt().addFrameListener([this] { controller_->updateFrame(); });
    }
}

void Game::hide(eng::ScenePhase phase) {
    if (phase == eng::ScenePhase::Will) {
        stopUpdates();
        controller_->hidePlay();
    } else {
        controller_->endPlay();
    }
}

void Game::stopUpdates() {
    // Clearing the id makes a repeated stop harmless and lets the next show register afresh.
    if (frameListener_) {
        eng::rt().removeFrameListener(*frameListener_);
        frameListener_.reset();
    }
}

}  // namespace game
