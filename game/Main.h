#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Key.h"
#include "Scenes/Controllers.h"

namespace game {

struct StartOptions {
    // Seeds the one random generator; without it, the clock in whole seconds does.
    std::optional<std::uint64_t> seed;
    // The controllers the home and game scenes build; empty means the game's own.
    HomeControllerFactory homeController;
    GameControllerFactory gameController;
};

// The start of the app, once the runtime exists: prepares the screen, seeds the random generator,
// registers the three scenes, opens `Logo` and sends the platform's "start" event.
void startApp(std::optional<std::uint64_t> seed = std::nullopt);
void startApp(StartOptions options);

// On Android, switches the system bars (back) to sticky immersive mode; elsewhere nothing.
void reapplyImmersiveMode();

// Hands an uncaught error to analytics as "Critical", prefixed, once analytics exists.
void reportCriticalError(const std::string& prefix, const std::string& message);

// A key of the desktop keyboard going down (pressed true) or up, handed to the scene now shown; the app
// calls it for every key event. The home screen acts on presses; the game screen steers with held
// direction keys and pauses on Pause.
void onKey(Key key, bool pressed);

namespace homes {
class HomeManager;
}
// The home controller, once the home scene has been built; null before.
homes::HomeManager* findHomeManager();

namespace games {
class GameManager;
}
// The game controller, once the game scene has been built; null before.
games::GameManager* findGameManager();

}  // namespace game
