/*
 * Draws a modal layer over the game: one group on the runtime's overlay holds a backdrop the size
 * of the visible area, and panels, texts and buttons are added on top of it. The backdrop's touch
 * listener receives the touches and finds the button by its rectangle, so the drawn buttons have
 * no listeners. A view is answered once; a finger and press() both end in run(), which hides the
 * view and calls the button's action later.
 */
#include "engine/plugins/OverlayView.h"

#include "engine/Letterbox.h"
#include "engine/Runtime.h"

namespace eng {

VisibleArea VisibleArea::current() {
    const DeviceInfo& info = rt().device().info();
    VisibleArea area;
    area.width = info.visibleWidth;
    area.height = info.visibleHeight;
    // The visible area is centred on the canvas: if it is 100 units narrower than the canvas, left
    // is 50.
    area.left = (static_cast<float>(Letterbox::kCanvas) - area.width) / 2;
    area.top = (static_cast<float>(Letterbox::kCanvas) - area.height) / 2;
    return area;
}

OverlayView::OverlayView(Color backdrop) : area_(VisibleArea::current()) {
    Group& group = rt().newGroup(&rt().overlay());
    group_ = group.refAs<Group>();
    Rect& back = rt().newRect(&group, area_.centerX(), area_.centerY(), area_.width, area_.height);
    back.fill = backdrop;
    back.setTouchListener([this](const TouchEvent& event) { return onTouch(event); });
}

std::unique_ptr<OverlayView> OverlayView::dialog(float panelWidth, float panelHeight) {
    auto view = std::make_unique<OverlayView>(Color{0, 0, 0, 0.45f});
    view->addPanel(view->area_.centerX(), view->area_.centerY(), panelWidth, panelHeight, Color::grey(0.96f), 24);
    return view;
}

OverlayView::~OverlayView() {
    // The group takes the backdrop with it, and so the listener that holds this view's pointer.
    if (Group* group = group_.get()) group->removeSelf();
}

Rect& OverlayView::addPanel(float x, float y, float width, float height, Color fill, float cornerRadius) {
    Rect& panel = rt().newRoundedRect(group_.get(), x, y, width, height, cornerRadius);
    panel.fill = fill;
    return panel;
}

Text& OverlayView::addText(std::string text, float x, float y, float fontSize, Color fill, float wrapWidth) {
    TextStyle style;
    style.text = std::move(text);
    style.fontSize = fontSize;
    style.fill = fill;
    style.wrapWidth = wrapWidth;
    return rt().newText(group_.get(), std::move(style), x, y);
}

void OverlayView::addButton(std::string label, float x, float y, float width, float height, Color fill,
                            Color textFill, std::function<void()> onPress) {
    addPanel(x, y, width, height, fill, 10);
    addText(label, x, y, height * 0.4f, textFill);
    buttons_.push_back({std::move(label), x, y, width, height, std::move(onPress)});
}

bool OverlayView::onTouch(const TouchEvent& event) {
    // Every phase is taken, pressed or not: while the view is up the game must not see the finger.
    if (event.phase == TouchPhase::Ended && !answered_) {
        // A press counts only if the finger went down and came up on the same button, so sliding
        // off cancels it.
        const Button* start = buttonAt(event.xStart, event.yStart);
        if (start && start == buttonAt(event.x, event.y)) run(*start);
    }
    return true;
}

const OverlayView::Button* OverlayView::buttonAt(double x, double y) const {
    for (const Button& b : buttons_) {
        if (x >= b.x - b.width / 2 && x <= b.x + b.width / 2 && y >= b.y - b.height / 2 && y <= b.y + b.height / 2)
            return &b;
    }
    return nullptr;
}

bool OverlayView::press(const std::string& label) {
    if (answered_) return false;
    for (const Button& b : buttons_) {
        if (b.label == label) {
            run(b);
            return true;
        }
    }
    return false;
}

// The action is put off because it may destroy this view, and a touch or a loop over buttons_ is
// still running here. Setting answered_ first keeps a second press from running another action
// before the view is gone.
void OverlayView::run(const Button& button) {
    answered_ = true;
    answeredAtMs_ = rt().now();
    if (Group* group = group_.get()) group->isVisible = false;
    rt().tweens().after(0, button.onPress);
}

std::vector<std::string> OverlayView::buttonLabels() const {
    std::vector<std::string> labels;
    for (const Button& b : buttons_) labels.push_back(b.label);
    return labels;
}

bool OverlayView::isShown() const {
    const Group* group = group_.get();
    return group && group->isVisible && !answered_;
}

}  // namespace eng
