#pragma once

#include "engine/Ref.h"
#include "engine/TouchEvent.h"

namespace eng {

class Group;

// One touch at a time. "began" goes to the topmost visible object that listens and contains the point
// (the overlay layer first, then the stage); that object keeps the touch until it ends: "moved",
// "ended" and "cancelled" reach it wherever the finger is. A began while a touch is active first
// cancels the old one.
class Touch {
public:
    Touch(Group& overlay, Group& stage) : overlay_(overlay), stage_(stage) {}

    // Feeds one touch event in canvas units; returns whether a listener handled it.
    bool inject(TouchPhase phase, double x, double y);
    // Ends a touch in progress as "cancelled" (the platform lost it: focus lost, window closed).
    void cancelActive();
    bool isActive() const { return active_; }

private:
    DisplayObject* hitTest(Group& group, double x, double y) const;
    Group& overlay_;
    Group& stage_;
    Ref<DisplayObject> owner_;
    bool active_ = false;
    double xStart_ = 0, yStart_ = 0;
};

}  // namespace eng
