#pragma once

#include <string>

#include "engine/Gamepad.h"
#include "engine/TouchEvent.h"
#include "sdl/SdlInput.h"
#include "sdl/VirtualGamepads.h"

namespace eng::sdl {

// Puts made-up input into SDL's own event queue, as if the mouse, the keyboard or the window manager
// had sent it, and made-up game controllers into SDL's list of them, so a scripted window run goes
// through the same event handling as a person's hands.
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
    // Game controller `pad` holding `state` (plugged in at its first use), as SDL's virtual controller;
    // false when SDL has none to give.
    bool pad(int pad, const GamepadState& state) { return pads_.set(pad, state); }
    void unplugPad(int pad) { pads_.unplug(pad); }
    void quit();

private:
    const SdlInput& input_;
    VirtualGamepads pads_;
};

}  // namespace eng::sdl
