#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Commons/ButtonOwner.h"
#include "Classes/Commons/PressButton.h"
#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/TouchEvent.h"

namespace game::homes {

class HomeManager;

// The home controls: the green backdrop that receives every touch of the home screen, and the sound,
// option, review and (once a board answer is stored) consent buttons.
class ControlManager : public ButtonOwner {
public:
    static constexpr int mapIndex = 10;  // the screen outside every button

    explicit ControlManager(HomeManager& engine);
    ~ControlManager() override;
    ControlManager(const ControlManager&) = delete;
    ControlManager& operator=(const ControlManager&) = delete;

    void startPlay();
    void readyPlay() {}
    void hidePlay();
    void endPlay();
    // A touch the system interrupted leaves no button pressed and presses nothing later.
    void systemEvent();

    // Shows or hides the backdrop together with its touch handler.
    void setBaseVisible(bool isVisible);
    // Every button, in order, to the front and fading in or out.
    void setButtonVisible(bool isVisible);

    void touchListener(const eng::TouchEvent& event);
    // The 1-based index of the last button under (x, y), or mapIndex.
    int getTouchedIndex() const;
    void setSelectedIndex(int index, bool selected);
    void pressButton(int index);
    // The platform's rate-this-app pop-up.
    void showReview();
    void changeScene(const std::string& name);

    const PosTable& buttonPos() const override { return pos; }
    PressButton* button(const std::string& name) const;
    eng::Rect* base() const { return base_.get(); }

    HomeManager* engine;
    PosTable pos;
    std::map<std::string, std::unique_ptr<PressButton>> buttons;
    std::vector<std::string> buttonNames;
    int selectedIndex = -1;
    double x = 0, y = 0;

private:
    // Routes a backdrop touch by the controller's status; every touch counts as handled.
    bool routeTouch(const eng::TouchEvent& event);

    eng::Ref<eng::Rect> base_;
};

}  // namespace game::homes
