#pragma once

#include <string>

#include "engine/TouchEvent.h"
#include "sdl/SdlInput.h"

namespace eng::sdl {

// Puts made-up input into SDL's own event queue, as if the mouse, the keyboard or the window manager
// had sent it, so a scripted window run goes through the same event handling as a person's hands.
class SyntheticEvents {
public:
    explicit SyntheticEvents(const SdlInput& input) : input_(input) {}

    // The left mouse button at a canvas point: began presses it, moved drags, ended releases it.
    // Cancelled has no mouse gesture and returns false.
    bool touch(TouchPhase phase, double canvasX, double canvasY);
    // A key by SDL's name ("Left", "Escape", "Return"); false for a name SDL does not know.
    bool key(const std::string& keyName, bool pressed);
    // The window losing or getting back the focus: the app is suspended or resumed.
    void focus(bool gained);
    void quit();

private:
    const SdlInput& input_;
};

}  // namespace eng::sdl
