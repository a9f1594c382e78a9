#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "engine/Gamepad.h"
#include "sdl/SdlHandles.h"

union SDL_Event;

namespace eng::sdl {

// The game controllers SDL knows (its own mapping database, plus SDL_GAMECONTROLLERCONFIG for others):
// those plugged in before the start and any plugged in later, several at once. Each one's buttons and
// left stick are followed event by event, so a press shorter than a frame still counts, and every change
// is reported as the controller's whole state; a controller unplugged is reported gone.
class SdlGamepads {
public:
    SdlGamepads() = default;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    void setListener(GamepadListener listener) { listener_ = std::move(listener); }
    // Follows a controller event; false for any other event.
    bool handle(const SDL_Event& event);
    std::size_t count() const { return pads_.size(); }

private:
    struct Pad {
        GameControllerPtr controller;
        GamepadState state;
    };
    void open(int deviceIndex);
    void changed(int id, Pad& pad, const GamepadState& state);

    std::map<std::int32_t, Pad> pads_;  // by SDL's instance id, which names a controller until it is gone
    GamepadListener listener_;
};

}  // namespace eng::sdl
