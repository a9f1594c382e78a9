#pragma once

#include "engine/Ref.h"
#include "engine/TouchEvent.h"

namespace eng {

class Events;
class Group;

// One touch at a time. "began" goes to the topmost visible object that listens and contains the point
// (the overlay layer first, then the stage); that object keeps the touch until it ends: "moved",
// "ended" and "cancelled" reach it wherever the finger is. A began while a touch is active first
// cancels the old one.
class Touch {
public:
    // A listener's exception goes to `events` when given.
    Touch(Group& overlay, Group& stage, Events* events = nullptr) : overlay_(overlay), stage_(stage), events_(events) {}

    // Feeds one touch event in canvas units; returns whether a listener handled it.
    bool inject(TouchPhase phase, double x, double y);
    // Ends a touch in progress as "cancelled" (the platform lost it: focus lost, window closed).
    void cancelActive();
    bool isActive() const { return active_; }
    // Whether a full-screen view of the overlay (an advertisement, a system dialog) is up and takes the
    // touches: a touch at the middle of the canvas would go to it. A strip at an edge (a banner) is not
    // one. Nothing of the game below may react to any input meanwhile.
    bool isOverlayTakingTouches() const;

private:
    DisplayObject* hitTest(Group& group, double x, double y) const;
    bool deliver(DisplayObject& target, TouchPhase phase, double x, double y);
    Group& overlay_;
    Group& stage_;
    Events* events_;
    Ref<DisplayObject> owner_;
    bool active_ = false;
    double xStart_ = 0, yStart_ = 0;
    double lastX_ = 0, lastY_ = 0;  // where a lost touch is cancelled
};

}  // namespace eng
