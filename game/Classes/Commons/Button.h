#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/TweenManager.h"

namespace game {

// A square button face of the "button" sheet in two looks (frame 1 normal, frame 2 pressed), faded in
// and out. A button never listens to touches: its owner hit-tests it and switches its look.
//
// Built in two steps, through `make`: the constructor stores the arguments and the virtual `init` then
// builds the image, so that a variant's own steps (an on/off button reading its option) run as part of
// construction.
class Button {
public:
    static constexpr double fadeMs = 500;
    static constexpr double sheetFrameSize = 128;  // the "button" sheet's frames are 128 units square

    template <class T, class... Args>
    static std::unique_ptr<T> make(Args&&... args) {
        auto button = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<Button&>(*button).init();  // virtual: runs the variant's steps
        return button;
    }

    explicit Button(std::string name);
    virtual ~Button();  // removes the image
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // Shows the pressed look (frame 2) or the normal one (frame 1) of the current sequence.
    void setSelected(bool flag);
    // Plain buttons have no box and answer no hit test; PressButton gives them one.
    virtual bool isSelected(double x, double y) const;
    // At once, no animation.
    void setVisible(bool flag);
    // Answers hit tests (or stops) at once; the image fades in from transparent, or turns transparent at
    // once, over 500 ms. The later of two overlapping calls decides the opacity.
    void setButtonVisible(bool flag);
    void toFront();
    // Shows the look the button should have now: the normal face here.
    virtual void loadStatus();
    // Nothing to do when a scene starts; owners call it anyway.
    virtual void startPlay() {}

    const std::string& name() const { return name_; }
    bool isVisible() const { return isVisible_; }
    eng::Sprite* image() const { return image_.get(); }
    double x = 0, y = 0, size = 0, w = 0, h = 0;

protected:
    virtual void init();
    eng::Sprite& sprite() const;

    std::string name_;
    std::vector<std::string> names_{"image"};
    bool isVisible_ = false;

private:
    eng::Ref<eng::Sprite> image_;
    eng::TweenId fade_ = 0;
};

}  // namespace game
