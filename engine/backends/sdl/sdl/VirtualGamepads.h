#pragma once

#include <map>

#include "engine/Gamepad.h"

struct _SDL_Joystick;

namespace eng::sdl {

// Made-up game controllers that SDL takes for real ones (its virtual joysticks, with a controller's
// layout): a scripted window run plugs them in, presses their buttons, tilts their sticks and unplugs
// them, and the window reads them through the very code a person's controller goes through.
class VirtualGamepads {
public:
    VirtualGamepads() = default;
    // Unplugs whatever is still plugged in, unless SDL has already closed everything.
    ~VirtualGamepads();
    VirtualGamepads(const VirtualGamepads&) = delete;
    VirtualGamepads& operator=(const VirtualGamepads&) = delete;

    // Controller `pad` (plugged in at its first use) holds `state` from SDL's next look at it; false
    // when SDL refuses a virtual controller.
    bool set(int pad, const GamepadState& state);
    void unplug(int pad);

private:
    std::map<int, _SDL_Joystick*> pads_;  // opened here, so their state can be set
};

}  // namespace eng::sdl
