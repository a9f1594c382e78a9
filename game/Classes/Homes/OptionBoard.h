#pragma once

#include "Classes/Commons/Board.h"

namespace game::homes {

class UIManager;

// The board on which the player picks the control mode (1 swipe, 2 tap to turn, 3 d-pad): three
// pictures, chosen at touch-down, and a close button. The choice is stored at once; the analytics
// event names the last one when the board has closed.
class OptionBoard : public Board {
public:
    static constexpr int defaultMode = 3;

    explicit OptionBoard(UIManager& engine);

    // Marks picture i (1 to 3) as chosen and stores it as the option "button".
    void setSelectOption(int i);

    // The pictures hold the option sheet, so they are there only while the home screen is up: the
    // game in play then holds none of it. Made again (hidden) when absent; a board that shows tints
    // them and brings them to the front.
    void holdPictures();
    void letPicturesGo();

    UIManager* engine;
    int selectedIndex = defaultMode;

protected:
    void initNames() override;
    void initPos() override;
    void initImages() override;
    void beforeBoard() override;
    void beganTouch(double x, double y) override;
    void pressButton(int index) override;
    void completeBoard() override;
};

}  // namespace game::homes
