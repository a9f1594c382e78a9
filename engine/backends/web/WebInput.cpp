/*
 * Turns the page's pointer and visibility events into engine touches and system events. Nothing is
 * passed on before attach, and while suspended the only pointer events let through are
 * cancellations.
 */
#include "web/WebInput.h"

namespace eng::web {

void WebInput::attach(Touch& touch, Events& events) {
    touch_ = &touch;
    events_ = &events;
}

void WebInput::pointer(Phase phase, double pixelX, double pixelY) {
    if (!touch_) return;
    if (phase == Phase::Cancel) {
        touch_->cancelActive();
        return;
    }
    // A hidden page gets no touches; one that arrives anyway must not start a game behind the player.
    if (suspended_) return;
    double x = 0, y = 0;
    letterbox_.toCanvas(pixelX, pixelY, x, y);
    switch (phase) {
        case Phase::Down:
            touch_->inject(TouchPhase::Began, x, y);
            break;
        case Phase::Move:
            touch_->inject(TouchPhase::Moved, x, y);
            break;
        case Phase::Up:
            touch_->inject(TouchPhase::Ended, x, y);
            break;
        case Phase::Cancel:
            break;
    }
}

void WebInput::visibility(bool visible) {
    // attach sets both pointers together, so testing one covers touch_ as well.
    if (!events_) return;
    if (!visible) {
        // Comes before Suspend is sent, so the touch is cancelled before the app hears of it.
        touch_->cancelActive();
        if (suspended_) return;
        suspended_ = true;
        events_->dispatchSystem(SystemEvent::Suspend);
    } else {
        if (!suspended_) return;
        suspended_ = false;
        events_->dispatchSystem(SystemEvent::Resume);
    }
}

}  // namespace eng::web
