#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Commons/ButtonOwner.h"
#include "Classes/Commons/PressButton.h"
#include "engine/DisplayObject.h"
#include "engine/Text.h"
#include "engine/Ref.h"
#include "engine/TouchEvent.h"

namespace game {

// The base of every dialog: images and buttons over the dimming cover, a 500 ms show and hide with the
// sound "board1", touches locked until the board is ready, and the button protocol. The board has no
// touch surface: its owner passes it every touch while it is open.
//
// A variant is built through `make`, which constructs it and then runs `init`: the base fields first,
// then the variant's hooks `initNames` (its `names` and `buttonNames`), `initPos`, `initImages` and
// `initButtons`, each of which it may replace. After that it supplies:
//   - beforeBoard(): at the start of every show, before the images appear;
//   - completeBoard(): 500 ms after every show or hide began. If the board is now hidden, carry out the
//     choice recorded by pressButton; if shown, set isCompleted (now or after further work) so the board
//     accepts touches. Until then every touch is ignored.
//   - pressButton(index): the action of the button at a 1-based index of buttonNames; usually records
//     the choice and hides the board.
//   - setCoverVisible(flag): the dimming behind the board; the shared cover by default.
//   - beganTouch(x, y): the touch-down handling; by default selects the button under the finger.
class Board : public ButtonOwner, public eng::Lifetime {
public:
    static constexpr double animationMs = 500;

    template <class T, class... Args>
    static std::unique_ptr<T> make(Args&&... args) {
        auto board = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<Board&>(*board).init();
        return board;
    }

    explicit Board(std::string name);
    ~Board() override;  // removes the images (the buttons remove their own)

    // At once, no sound or animation: no button selected, touches locked, images and buttons shown or
    // hidden.
    void setVisible(bool flag);
    // Hides the board at once.
    virtual void startPlay();
    // The animated show or hide.
    void setBoardVisible(bool flag);
    virtual void setCoverVisible(bool flag);
    // The button protocol; ignored while isCompleted is false.
    void touchListener(const eng::TouchEvent& event);
    // -1 while locked; else the 1-based index of the last button in buttonNames containing the point.
    int getPressedIndex(double x, double y) const;
    // For an index above 0: the button's pressed or normal look; selectedid follows the flag.
    void setSelectedButton(int index, bool flag);
    // Presses the named button as a touch released on it would (look, "button1", pressButton). For
    // the keyboard. False when the board is locked or has no such visible button.
    bool pressButtonNamed(const std::string& buttonName);

    // Sets the board's text and fits it to the room it has on its panel (fitText).
    void setBoardText(const std::string& message);

    const PosTable& buttonPos() const override { return pos; }
    PressButton* button(const std::string& buttonName) const;
    eng::DisplayObject* image(const std::string& imageName) const;

    std::string name;
    PosTable pos;
    std::map<std::string, eng::Ref<eng::DisplayObject>> images;
    std::vector<std::string> names;
    std::vector<std::string> buttonNames;
    std::map<std::string, std::unique_ptr<PressButton>> buttons;
    int selectedid = -1;
    bool isVisible = false;
    bool isCompleted = false;
    std::string tag;

protected:
    void init();
    virtual void initNames() {}
    // Title anchor, text box and the yes/no places under the tile area; the panel the board is drawn
    // on, and the margin its pictures and texts keep from the panel's edges and from each other.
    virtual void initPos();
    // The board's text and title, hidden in the root layer.
    virtual void initImages();
    // The title: the sequence named after the board of the sheet "title", hidden, at the title anchor.
    void initTitle();
    // One PressButton per entry of buttonNames.
    virtual void initButtons();

    virtual void beforeBoard() {}
    virtual void completeBoard() {}
    virtual void pressButton(int index) { (void)index; }
    virtual void beganTouch(double x, double y);

    // Keeps a display object among the images, replacing (and removing) one of the same name.
    void addImage(const std::string& imageName, eng::DisplayObject& object);
    PressButton* buttonAt(int index) const;
    // The top of the highest of the board's buttons.
    double buttonsTop() const;

private:
    // Keeps the text inside the panel, below the title the board shows (or the panel's top), above its
    // buttons, a margin from each: at its laid-out size and place when it fits there; else moved up or
    // down into that room; a text too tall for it is wrapped at the panel's width, and then drawn
    // smaller until it fits.
    void fitText(eng::Text& text) const;
};

}  // namespace game
