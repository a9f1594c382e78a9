#pragma once

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "Classes/Commons/SceneController.h"
#include "Classes/Homes/HomeStatus.h"
#include "Key.h"
#include "engine/Group.h"

namespace game::homes {

class ControlManager;
class StorageNotice;
class UIManager;

// The controller of the home screen, built once by the home scene and driven by it: it first makes sure
// the advertising question has been answered, then waits for the player. A tap outside the buttons
// starts a game at once.
class HomeManager : public SceneController {
public:
    explicit HomeManager(eng::Group& group);
    ~HomeManager() override;

    void startPlay() override;
    void readyPlay() override;
    void hidePlay() override;
    void endPlay() override;
    void systemEvent(std::optional<eng::SystemEvent> event) override;

    // "consent" while no advertising answer is stored, else "doing".
    HomeStatus checkConsent() const;
    // The one way the status changes; runs the status's entry actions.
    void setStatus(HomeStatus next);
    // Goes to the scene "Game" at once.
    void changeScene();

    // A desktop key press: Enter or Space starts a game from "doing"; on an open board Enter or Y
    // presses "yes" (or "close"), N presses "no", and Escape (Key::Pause) presses "close" on the option
    // board. Each goes through the button protocol and its sounds. Returns whether the key did anything.
    bool onKey(Key key);

    // The "home" group of the state dump.
    nlohmann::json dumpState() const override;

    HomeStatus status() const { return status_; }
    ControlManager& controlManager() const { return *controlManager_; }
    UIManager& uiManager() const { return *uiManager_; }
    eng::Group& group() const { return *group_; }

private:
    HomeStatus status_ = HomeStatus::None;
    eng::Group* group_;
    std::unique_ptr<ControlManager> controlManager_;
    std::unique_ptr<UIManager> uiManager_;
    std::unique_ptr<StorageNotice> storageNotice_;
};

}  // namespace game::homes
