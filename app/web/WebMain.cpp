// The browser build's entry: waits for the saved files and the font, then starts the game and runs
// one engine frame per animation frame of the page.
#include <emscripten.h>

#include <memory>
#include <string>

#include "Classes/Data/Services.h"
#include "Classes/Data/UserManager.h"
#include "Classes/GameUIs/PauseBoard.h"
#include "ConsentToolAnswer.h"
#include "input/GamepadKeys.h"
#include "Main.h"
#include "PageSettings.h"
#include "platform/PlatformPlugins.h"
#include "WebAdNetwork.h"
#include "WebCollectorSetup.h"
#include "engine/Runtime.h"
#include "harness/StateDump.h"
#include "web/WebBackend.h"

extern "C" void snakeweb_user_agent(char* buffer, int size);

namespace {

std::string userAgent() {
    char text[512] = {};
    snakeweb_user_agent(text, sizeof text);
    return text;
}

constexpr double kFramesPerSecond = 60;
// A display faster than 60 Hz gets every other animation frame skipped, so the game runs at its rate.
constexpr double kShortestFrameMs = 1000.0 / kFramesPerSecond * 0.75;

struct WebApp {
    eng::web::WebBackend backend{{}};
    std::unique_ptr<eng::Runtime> runtime;
    WebAdNetwork* ads = nullptr;  // owned by the runtime's plug-ins; null with the simulated network
    double lastFrameMs = -1e9;
    bool consentToolDone = false;  // the consent tool's answer reached the game (or was not needed)
    GamepadKeys pads{[](game::Key key, bool pressed) { game::onKey(key, pressed); }};
};

// What the web ad network reads of the game, through its save data.
WebAdNetwork::Game adNetworkGame() {
    WebAdNetwork::Game gameSide;
    gameSide.language = [] {
        const auto* user = game::services::find<game::UserManager>("userManager");
        return user ? user->getCurLang() : std::string("EN");
    };
    gameSide.soundOn = [] {
        const auto* user = game::services::find<game::UserManager>("userManager");
        return !user || user->getOption("sound") != false;
    };
    gameSide.rewardCoins = game::gameuis::PauseBoard::rewardCoins;
    return gameSide;
}

std::unique_ptr<WebApp> app;

void start() {
    const auto& options = app->backend.options();
    eng::Settings settings = eng::Settings::fromEnvironment();
    addPageSettings(settings);
    app->runtime = std::make_unique<eng::Runtime>(
        app->backend, eng::RuntimeConfig{options.bundleDir, options.documentsDir, std::move(settings)});
    eng::Runtime& runtime = *app->runtime;
    // Errors the engine caught in a listener: the game goes on, the player sees nothing, the console tells.
    runtime.events().addErrorListener(
        [](const std::string& message) { emscripten_log(EM_LOG_ERROR, "snake: error: %s", message.c_str()); });
    app->backend.input().attach(runtime.touch(), runtime.events());
    app->backend.setGamepadListener([&runtime](int pad, const std::optional<eng::GamepadState>& state) {
        runtime.events().guard([&] { app->pads.report(pad, state); });
    });
    // The desktop's stand-ins for the phone's plug-ins: the local ad network, analytics log, rating dialog;
    // with a publisher set in the site's settings, the real ad network instead of the local one.
    // With keys in the site's settings, the analytics log's events also go to the collector.
    PluginChoices choices;
    choices.system = eng::SystemDescription::fromUserAgent(userAgent());
    installPlugins(runtime, choices, webCollectorSender(runtime.settings()));
    if (const auto ads = WebAdNetwork::fromSettings(runtime.settings())) {
        auto network = std::make_unique<WebAdNetwork>(*ads, adNetworkGame());
        app->ads = network.get();
        runtime.plugins().ads = std::move(network);
    }
    game::startApp();
}

void tick() {
    if (!app->runtime) {
        if (!app->backend.ready()) return;
        start();
    }
    if (app->ads) {
        // While an advertisement has the screen the game stands still, its clock too.
        const bool held = app->ads->holdsTheGame();
        app->backend.holdClock(held);
        if (held) return;
        app->runtime->events().guard([] {
            app->ads->deliverEvents();
            if (app->consentToolDone) return;
            if (const auto answer = app->ads->consentToolAnswer())
                app->consentToolDone = applyConsentToolAnswer(*answer);
        });
    }
    const double now = app->backend.nowMs();
    if (now - app->lastFrameMs < kShortestFrameMs) return;
    app->lastFrameMs = now;
    // The controllers are read once a frame, just before it, as the keys arrive between frames.
    app->backend.pollGamepads();
    app->runtime->frame();
    app->runtime->render();
}

}  // namespace

// The automation harness's state dump of the running game as JSON text, for window.snakeState();
// "null" before the game has started.
extern "C" EMSCRIPTEN_KEEPALIVE const char* snakeweb_state() {
    static std::string text;
    text = app && app->runtime ? harness::dumpState(*app->runtime).dump() : "null";
    return text.c_str();
}

// The page's ad code stops the game's clock the moment an advertisement takes the screen (beforeAd)
// and starts it again at afterAd, rather than at the next animation frame, so no time at all passes
// for the game under an ad.
extern "C" EMSCRIPTEN_KEEPALIVE void snakeweb_hold_clock(int held) {
    if (app) app->backend.holdClock(held != 0);
}

// A key of the keyboard, as numbered by keys.js (the game's own key order), going down or up.
extern "C" EMSCRIPTEN_KEEPALIVE void snakeweb_key(int key, int pressed) {
    if (!app || !app->runtime || key < 0 || key > static_cast<int>(game::Key::N)) return;
    app->runtime->events().guard([&] { game::onKey(static_cast<game::Key>(key), pressed != 0); });
}

int main() {
    app = std::make_unique<WebApp>();
    // 0 frames per second: the browser's animation frames drive the loop.
    emscripten_set_main_loop(tick, 0, false);
    return 0;
}
