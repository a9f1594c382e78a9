/*
 * Routes one touch at a time to display objects, asking the overlay before the stage. The object
 * hit at the start owns the touch, and later phases go to it wherever the finger moves, until an
 * end or a cancel releases it.
 */
#include "engine/Touch.h"

#include "engine/Events.h"
#include "engine/Group.h"
#include "engine/Letterbox.h"

namespace eng {

const char* toString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "unknown";
}

// Children are walked from last to first, so where two overlap the later one gets the touch. A
// hidden group hides its whole subtree from the search.
DisplayObject* Touch::hitTest(Group& group, double x, double y) const {
    const auto& children = group.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        DisplayObject& child = **it;
        if (!child.isVisible) continue;
        // A group's children lie above the group itself, so they are asked first.
        if (child.kind() == DisplayObject::Kind::Group) {
            if (DisplayObject* hit = hitTest(static_cast<Group&>(child), x, y)) return hit;
        }
        if (child.hasTouchListener() && child.containsPoint(x, y)) return &child;
    }
    return nullptr;
}

bool Touch::isOverlayTakingTouches() const {
    // One probe at the canvas centre stands for the whole overlay, so it must have a listening
    // object there to count.
    constexpr double middle = Letterbox::kCanvas / 2.0;
    return overlay_.isVisible && hitTest(overlay_, middle, middle) != nullptr;
}

bool Touch::deliver(DisplayObject& target, TouchPhase phase, double x, double y) {
    TouchEvent event{phase, x, y, xStart_, yStart_, &target};
    bool handled = false;
    auto call = [&] { handled = target.dispatchTouch(event); };
    if (events_) {
        events_->guard(call);
    } else {
        call();
    }
    return handled;
}

bool Touch::inject(TouchPhase phase, double x, double y) {
    lastX_ = x;
    lastY_ = y;
    if (phase == TouchPhase::Began) {
        if (active_) cancelActive();
        // The cancelled listener may have injected a touch itself, so the position is stored
        // again.
        lastX_ = x;
        lastY_ = y;
        DisplayObject* hit = overlay_.isVisible ? hitTest(overlay_, x, y) : nullptr;
        if (!hit && stage_.isVisible) hit = hitTest(stage_, x, y);
        if (!hit) return false;
        owner_ = hit->ref();
        active_ = true;
        xStart_ = x;
        yStart_ = y;
        return deliver(*hit, phase, x, y);
    }
    if (!active_) return false;
    DisplayObject* target = owner_.get();
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Over before the listener runs, so it may begin something new.
        active_ = false;
        owner_ = {};
    }
    // The owner is held by reference only: if it was removed during the touch, the phase is
    // reported as unhandled.
    return target ? deliver(*target, phase, x, y) : false;
}

void Touch::cancelActive() {
    if (active_) inject(TouchPhase::Cancelled, lastX_, lastY_);
}

}  // namespace eng
