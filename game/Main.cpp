/*
 * Takes the app from a bare runtime to the logo screen. The controller factories picked here are
 * captured by the scene makers and handed on to the home and game scenes, so a caller can swap a
 * controller through StartOptions alone.
 */
#include "Main.h"

#include <chrono>

#include "Classes/Data/Services.h"
#include "Scenes/Game.h"
#include "Scenes/Home.h"
#include "Scenes/Logo.h"
#include "engine/Runtime.h"

namespace game {

// Run at start and again by the scenes' system listeners, because Android can bring the bars back.
void reapplyImmersiveMode() {
    eng::Device& device = eng::rt().device();
    if (device.platform() == "android") {
        device.setImmersiveSticky();
    }
}

// While analytics is not yet registered the error is dropped here, not kept for later.
void reportCriticalError(const std::string& prefix, const std::string& message) {
    if (GameAnalytics* analytics = services::findGameAnalytics()) {
        analytics->error("Critical", prefix + message);
    }
}

void startApp(std::optional<std::uint64_t> seed) {
    StartOptions options;
    options.seed = seed;
    startApp(std::move(options));
}

void startApp(StartOptions options) {
    eng::Runtime& rt = eng::rt();
    rt.device().setStatusBarHidden(true);
    reapplyImmersiveMode();

    // The only seeding of the run: every random choice of the game comes from this generator.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Only an absent seed falls back to the clock, so 0 is a valid seed; two unseeded starts
    // within the same second get the same seed.
    rt.random().seed(options.seed.value_or(static_cast<std::uint64_t>(seconds.count())));

    HomeControllerFactory home = options.homeController ? std::move(options.homeController) : makeHomeController;
    GameControllerFactory game = options.gameController ? std::move(options.gameController) : makeGameController;
    eng::SceneManager& scenes = rt.scenes();
    scenes.add("Logo", [] { return std::make_unique<Logo>(); });
    scenes.add("Home", [home] { return std::make_unique<Home>(home); });
    scenes.add("Game", [game] { return std::make_unique<Game>(game); });

    scenes.gotoScene("Logo");
    // The platform's launch event, sent once the first scene's handlers are installed.
    rt.events().dispatchSystem(eng::SystemEvent::Start);
}

}  // namespace game
