/*
 * Runs a game as a chain of statuses over four managers, which reach one another through this
 * object. Each frame updateFrame turns the clock into a bounded elapsed time, then advances play
 * or counts down a timed status. setStatus does a status's entry work, and some statuses lead
 * straight to the next within the same call. A finished game passes through Change, EndGame and
 * Ads, and goes to the home scene once changeScene is called back.
 */
#include "Classes/Games/GameManager.h"

#include <algorithm>

#include "Classes/Data/Services.h"
#include "Classes/GameUIs/Heart.h"
#include "Classes/GameUIs/ScoreBoard.h"
#include "Classes/Games/ControlManager.h"
#include "Classes/Games/TileManager.h"
#include "Classes/Games/UIManager.h"
#include "Classes/Games/UnitManager.h"
#include "Classes/Units/Snake.h"

namespace game::games {

// Each manager receives this object while it is still being built: the pointers to managers
// created further down are null at that point, so a manager's constructor can use only those above
// it.
GameManager::GameManager(eng::Group& baseGroup, eng::Group& tileGroup)
    : baseGroup(baseGroup), tileGroup(tileGroup), runtime(eng::rt().now()) {
    controlManager = std::make_unique<ControlManager>(this);
    tileManager = std::make_unique<TileManager>(this);
    uiManager = std::make_unique<UIManager>(this);
    unitManager = std::make_unique<UnitManager>(this);
}

GameManager::~GameManager() = default;

void GameManager::startPlay() {
    // Assigned directly, so none of the side effects of setStatus, such as the button release
    // through controlManager, run before the managers have started.
    status = GameStatus::Wait;
    tileManager->startPlay();
    uiManager->startPlay();
    controlManager->startPlay();
    unitManager->startPlay();
}

void GameManager::readyPlay() { setStatus(GameStatus::Ready); }

void GameManager::updateFrame() {
    const double now = eng::rt().now();
    // A 16 ms frame counts as 16 and a 250 ms one as 20; a clock that steps back counts as 0, so
    // no timer runs backwards.
    const double elapsed = std::clamp(now - runtime, 0.0, maxFrameMs);
    runtime = now;
    switch (status) {
        case GameStatus::Doing:
            controlManager->applyKeys();
            unitManager->update(elapsed);
            uiManager->update(elapsed);
            controlManager->update(elapsed);
            break;
        case GameStatus::Change:
        case GameStatus::Fail:
            // With frames capped at 20 ms, the 500 ms wait of Fail takes at least 25 frames and
            // the 100 ms wait of Change at least 5.
            timesum += elapsed;
            if (timesum >= timegap) {
                setStatus(status == GameStatus::Change ? GameStatus::EndGame : GameStatus::Result);
            }
            break;
        default: break;
    }
}

void GameManager::systemEvent(std::optional<eng::SystemEvent> event) {
    (void)event;  // every kind of event is treated alike: the frame clock starts again, nothing pauses
    runtime = eng::rt().now();
    controlManager->systemEvent();
}

void GameManager::hidePlay() {
    eng::rt().device().keepScreenOn(false);
    controlManager->endPlay();
    uiManager->hidePlay();
    tileManager->hidePlay();
    unitManager->endPlay();
}

void GameManager::endPlay() { uiManager->endPlay(); }

// The status is replaced before the managers are told, so they already read the new one. Chained
// calls nest: the inner call finishes first and the outer one writes timegap last, so a status
// entered from inside another cannot keep a delay of its own. Doing and Ads, the two entered that
// way, have none.
void GameManager::setStatus(GameStatus next) {
    timesum = 0;
    status = next;
    // The screen stays awake while the game is in play, not while a board waits for the player.
    eng::rt().device().keepScreenOn(isInPlay(next));
    controlManager->setSelectedIndex(controlManager->selectedIndex, false);

    double delay = 0;
    switch (next) {
        case GameStatus::Ready:
            services::soundManager().sound("item1");
            services::userManager().startGame();
            controlManager->readyPlay();
            unitManager->readyPlay();
            uiManager->readyPlay();
            setStatus(GameStatus::Doing);
            break;
        case GameStatus::Doing:
            // Time spent in other statuses does not count as play.
            runtime = eng::rt().now();
            controlManager->setStatus(next);
            break;
        case GameStatus::Pause:
            uiManager->setStatus(next);
            controlManager->setStatus(next);
            break;
        case GameStatus::Resume:
            controlManager->setStatus(next);
            setStatus(GameStatus::Doing);
            break;
        case GameStatus::Fail:
            controlManager->setButtonVisible(false);
            delay = 500;
            break;
        case GameStatus::Result:
            controlManager->setStatus(next);
            uiManager->setStatus(next);
            break;
        case GameStatus::Continue:
            controlManager->setStatus(next);
            uiManager->setStatus(next);
            unitManager->setStatus(next);
            setStatus(GameStatus::Doing);
            break;
        case GameStatus::Change:
            // Saved ahead of the wait, so the game is stored before the advertisement and the
            // scene change.
            uiManager->saveGame();
            delay = 100;
            break;
        case GameStatus::EndGame:
            uiManager->setStatus(next);
            controlManager->setStatus(next);
            setStatus(GameStatus::Ads);
            break;
        case GameStatus::Ads: requestAds(); break;
        case GameStatus::None:
        case GameStatus::Wait: break;
    }
    timegap = delay;
}

void GameManager::requestAds() {
    // The advertising service shows an interstitial when one is due and then calls changeScene.
    AdsManager& ads = services::adsManager();
    ads.setEngine(this);
    ads.setStatus(AdsManager::Status::Full);
}

void GameManager::changeScene() {
    // The home screen's pictures are not held in play: the change waits for their decode.
    services::spriteManager().whenScreensDecoded({"Game", "Home"}, [] {
        // The callback captures nothing, so it does not depend on this object however late the
        // decode ends.
        eng::rt().scenes().gotoScene("Home", eng::SceneEffect::CrossFade, 100);
    });
}

// y grows downwards. Diagonal codes move the full step on both axes: from (100, 50), code 5 with
// step 2 gives (102, 52), about 2.83 units away rather than 2.
Point GameManager::getNextPos(double x, double y, int code, double step) const {
    switch (code) {
        case 1: return {x + step, y};
        case 2: return {x, y + step};
        case 3: return {x - step, y};
        case 4: return {x, y - step};
        case 5: return {x + step, y + step};
        case 6: return {x - step, y + step};
        case 7: return {x - step, y - step};
        case 8: return {x + step, y - step};
        default: return {x, y};
    }
}

nlohmann::json GameManager::dumpState() const {
    // While there is no snake, its key stays in the dump with a null value.
    const units::Snake* snake = unitManager->getSnake();
    return {{"status", toString(status)},
            {"timesum", timesum},
            {"timegap", timegap},
            {"control", controlManager->dumpState()},
            {"score", uiManager->scoreBoard->score},
            {"heart", {{"lifesum", uiManager->heart->lifesum}, {"lifegap", uiManager->heart->lifegap}}},
            {"snake", snake ? snake->dumpState() : nlohmann::json(nullptr)},
            {"units", unitManager->dumpUnits()},
            {"timegaps", unitManager->dumpTimegaps()},
            {"rocks", tileManager->dumpRocks()},
            {"boards", uiManager->dumpBoards()}};
}

}  // namespace game::games
