#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Commons/ButtonOwner.h"
#include "Classes/Commons/PressButton.h"
#include "Classes/Data/LayoutShapes.h"
#include "Classes/Games/GameStatus.h"
#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/TouchEvent.h"

namespace game::games {

class GameManager;

// The game screen's input: the backdrop (also the touch surface) and the play-field rectangle, the
// floating d-pad and its cursor, the pause button, and the three control modes (1 swipe, 2 tap to
// turn, 3 d-pad). Touches go here, to the pause board or to the continue board by the game
// controller's status. The snake reads `arrow` on every update.
class ControlManager : public ButtonOwner {
public:
    static constexpr int mapIndex = 20;  // the play field, above every button index

    explicit ControlManager(GameManager* engine);
    ~ControlManager() override;

    const PosTable& buttonPos() const override { return buttonBoxes_; }

    void startPlay();
    void readyPlay();
    // Stored as the status's word; "ended" after a system event.
    void setStatus(GameStatus next);
    void setButtonVisible(bool flag);
    void setDpadVisible(bool flag);
    void setSelectedIndex(int index, bool flag);
    void endPlay();
    void systemEvent();
    void update(double elapsedMs);

    // The touches on the play field and the pause button, while the game is in "doing".
    void touchListener(const eng::TouchEvent& event);
    int getTouchedIndex(double px, double py) const;
    void pressArrow();
    void touchArrow();
    int getArrow(double px, double py, double originX, double originY) const;
    void pressButton(int index);

    // The desktop keyboard, in "doing" only. A held direction (1 to 4) is put into `arrow` before every
    // frame in modes 1 and 3 and cleared on release (a key let go before a frame read it still turns
    // the snake in the next frame, once); in mode 2 a key turns like a tap on that half;
    // the pause key presses the pause button when it is shown.
    void keyArrowDown(int code);
    void keyArrowUp(int code);
    void keyPause();
    // Called by the game controller before the units move in a frame of play.
    void applyKeys();

    double deadZone() const { return pos.touch.size * 0.5; }
    bool isDpadVisible() const;
    eng::Rect* base() const { return base_.get(); }
    eng::Sprite* dpad() const { return dpad_.get(); }
    eng::Sprite* cursor() const { return cursor_.get(); }
    PressButton* button(const std::string& name) const;
    nlohmann::json dumpState() const;

    struct Positions {
        LayoutBox pauseButton;
        Anchor touch;
    };

    GameManager* engine;
    std::string status = "ended";
    int mode = 0;
    int arrow = -1;
    double x = -1, y = -1;
    double x0 = -1, y0 = -1;
    int selectedIndex = -1;
    std::vector<std::string> buttonNames{"pause"};
    std::map<std::string, std::unique_ptr<PressButton>> buttons;
    Positions pos;

private:
    void routeTouch(const eng::TouchEvent& event);
    void attachTouch();
    bool isDoing() const;

    PosTable buttonBoxes_;
    eng::Ref<eng::Rect> base_;
    eng::Ref<eng::Rect> map_;
    eng::Ref<eng::Sprite> dpad_;
    eng::Ref<eng::Sprite> cursor_;
    int keyArrow_ = -1;
    // A direction key released before any frame of play read it, and whether the held one is unread.
    int tappedArrow_ = -1;
    bool keyUnread_ = false;
};

}  // namespace game::games
