#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Group.h"
#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace eng {

// The visible area of the device in canvas units; it is centred on the 640 x 640 canvas, so its left
// and top edges are negative on screens longer than the canvas.
struct VisibleArea {
    float left = 0, top = 0, width = 640, height = 640;
    float centerX() const { return left + width / 2; }
    float centerY() const { return top + height / 2; }
    float right() const { return left + width; }
    float bottom() const { return top + height; }
    static VisibleArea current();  // from the running device
};

// A view of the platform itself (an advertisement, a system prompt, a native dialog), drawn in the
// runtime's overlay above everything the game draws. A backdrop over the whole visible area takes every
// touch while the view is shown, so nothing below reacts; a touch that begins and ends on one of its
// buttons presses it.
//
// A press never runs inside the touch dispatch: the view hides at once and the button's action runs on
// the next frame, as a platform would deliver it. The action may destroy this view.
class OverlayView {
public:
    explicit OverlayView(Color backdrop);
    // A system dialog: the screen dimmed, and a light rounded panel of this size centred on it.
    static std::unique_ptr<OverlayView> dialog(float panelWidth, float panelHeight);
    static constexpr Color kDialogInk{0.1f, 0.1f, 0.1f, 1};
    static constexpr Color kDialogMuted{0.35f, 0.35f, 0.35f, 1};
    static constexpr Color kDialogAction{0, 122 / 255.f, 1, 1};
    static constexpr Color kDialogButton{0.9f, 0.9f, 0.9f, 1};
    ~OverlayView();  // removes its display objects when they are still there
    OverlayView(const OverlayView&) = delete;
    OverlayView& operator=(const OverlayView&) = delete;

    Group* group() const { return group_.get(); }
    const VisibleArea& area() const { return area_; }

    Rect& addPanel(float x, float y, float width, float height, Color fill, float cornerRadius);
    Text& addText(std::string text, float x, float y, float fontSize, Color fill, float wrapWidth = 0);
    void addButton(std::string label, float x, float y, float width, float height, Color fill, Color textFill,
                   std::function<void()> onPress);

    // Presses the button with this label, as a tap on it would; false when there is none or the view
    // already answered.
    bool press(const std::string& label);
    std::vector<std::string> buttonLabels() const;
    bool isShown() const;
    // The clock time (ms) of the press that answered the view, once one did.
    std::optional<double> answeredAtMs() const { return answeredAtMs_; }

private:
    struct Button {
        std::string label;
        float x, y, width, height;
        std::function<void()> onPress;
    };
    bool onTouch(const TouchEvent& event);
    const Button* buttonAt(double x, double y) const;
    void run(const Button& button);

    VisibleArea area_;
    Ref<Group> group_;
    std::vector<Button> buttons_;
    bool answered_ = false;
    std::optional<double> answeredAtMs_;
};

}  // namespace eng
