/*
 * Turns SDL mouse, finger, window and app events into one touch at a time in canvas coordinates,
 * plus suspend and resume events. source_ records whether the mouse or a finger owns the current
 * touch, and other presses are refused until it ends or is cancelled. Positions pass through
 * toCanvas and then inject, which tells the observer before the Touch object. handle returns true
 * only for events it used.
 */
#include "sdl/SdlInput.h"

#include <SDL.h>

namespace eng::sdl {

// Needed before events arrive and again after a resize: fit_ places mouse positions, and the
// window size turns finger fractions into window positions, so 0.25 across an 800 wide window
// becomes 200.
void SdlInput::setWindow(int windowWidth, int windowHeight, const WindowFit& fit) {
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    fit_ = fit;
}

// Goes in two steps, from window to device pixels by fit_ and from there to the canvas by canvas_.
void SdlInput::toCanvas(double windowX, double windowY, double& canvasX, double& canvasY) const {
    double dx = 0, dy = 0;
    fit_.toDevice(windowX, windowY, dx, dy);
    canvas_.toCanvas(dx, dy, canvasX, canvasY);
}

// Runs the two steps of toCanvas backwards. With fit_.x at 100 and a scale of 0.5, device pixel 40
// lands at window position 120.
void SdlInput::toWindow(double canvasX, double canvasY, double& windowX, double& windowY) const {
    double dx = 0, dy = 0;
    canvas_.toPixels(canvasX, canvasY, dx, dy);
    windowX = fit_.x + dx * fit_.scale;
    windowY = fit_.y + dy * fit_.scale;
}

void SdlInput::inject(Touch& touch, TouchPhase phase, double x, double y) {
    if (observer_.touch) observer_.touch(phase, x, y);
    touch.inject(phase, x, y);
}

void SdlInput::dispatch(Events& events, SystemEvent event) {
    if (observer_.system) observer_.system(event);
    events.dispatchSystem(event);
}

// Does nothing without an active touch, so it can be called at any time. Mouse capture is released
// only if the mouse owned the touch, as only a mouse press turns it on.
void SdlInput::cancelTouch(Touch& touch) {
    if (source_ == Source::Mouse) SDL_CaptureMouse(SDL_FALSE);
    if (source_ != Source::None) {
        if (observer_.touchCancelled) observer_.touchCancelled();
        touch.cancelActive();
    }
    source_ = Source::None;
}

// The touch is cancelled before the suspended_ check, so one that began while already suspended is
// dropped as well. Losing focus and being minimized can both arrive for one action; the flag lets
// a single Suspend through.
void SdlInput::suspend(Touch& touch, Events& events) {
    cancelTouch(touch);
    if (suspended_) return;
    suspended_ = true;
    dispatch(events, SystemEvent::Suspend);
}

void SdlInput::resume(Events& events) {
    // Focus gained without an earlier suspend, as when the window first opens, sends no Resume.
    if (!suspended_) return;
    suspended_ = false;
    dispatch(events, SystemEvent::Resume);
}

bool SdlInput::handle(const SDL_Event& event, Touch& touch, Events& events) {
    double x = 0, y = 0;
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches that SDL also reports as mouse clicks arrive as fingers below.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            if (source_ != Source::None) return false;
            source_ = Source::Mouse;
            // Keep receiving the mouse while the button is held, also outside the window.
            SDL_CaptureMouse(SDL_TRUE);
            toCanvas(event.button.x, event.button.y, x, y);
            inject(touch, TouchPhase::Began, x, y);
            return true;
        case SDL_MOUSEMOTION:
            // Motion with no button held has no owner in source_, so hovering produces no touch.
            if (event.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) return false;
            toCanvas(event.motion.x, event.motion.y, x, y);
            inject(touch, TouchPhase::Moved, x, y);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return false;
            if (source_ != Source::Mouse) return false;
            // Ownership is given up before Ended is sent, so a cancelTouch called from within that
            // delivery finds nothing left to cancel.
            source_ = Source::None;
            SDL_CaptureMouse(SDL_FALSE);
            toCanvas(event.button.x, event.button.y, x, y);
            inject(touch, TouchPhase::Ended, x, y);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = event.type == SDL_FINGERDOWN;
            // A new finger needs source_ to be free, while motion and release must come from the
            // finger that began the touch. A second finger is therefore ignored throughout, even
            // if it stays down after the first one lifts.
            if (down ? source_ != Source::None : (source_ != Source::Finger || event.tfinger.fingerId != finger_)) {
                return false;
            }
            // Finger positions come as fractions of the window.
            toCanvas(event.tfinger.x * windowWidth_, event.tfinger.y * windowHeight_, x, y);
            if (down) {
                source_ = Source::Finger;
                finger_ = event.tfinger.fingerId;
                inject(touch, TouchPhase::Began, x, y);
            } else if (event.type == SDL_FINGERMOTION) {
                inject(touch, TouchPhase::Moved, x, y);
            } else {
                source_ = Source::None;
                inject(touch, TouchPhase::Ended, x, y);
            }
            return true;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // Not hidden/shown: X11 hides and shows a new window once while mapping it.
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    suspend(touch, events);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    resume(events);
                    return true;
                default:
                    return false;
            }
        case SDL_APP_WILLENTERBACKGROUND:
            suspend(touch, events);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            resume(events);
            return true;
        default:
            return false;
    }
}

}  // namespace eng::sdl
