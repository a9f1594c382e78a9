/*
 * Follows SDL game controllers from plug-in to removal and reports each one's whole state to
 * listener_ whenever it changes. pads_ keeps every open controller under its SDL instance id
 * together with the last state reported. A button or axis event copies that state, alters one part
 * of it and goes through changed, which drops results that make no difference. Removal is reported
 * as an empty optional.
 */
#include "sdl/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <utility>

namespace eng::sdl {

namespace {

constexpr std::array<std::pair<SDL_GameControllerButton, GamepadState::Button>, 7> kButtons{{
    {SDL_CONTROLLER_BUTTON_A, GamepadState::A},
    {SDL_CONTROLLER_BUTTON_B, GamepadState::B},
    {SDL_CONTROLLER_BUTTON_START, GamepadState::Start},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadState::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadState::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadState::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadState::Right},
}};

// Returns 0 for a button outside the table, which handle takes as nothing to record.
std::uint32_t buttonBit(Uint8 button) {
    for (const auto& [sdl, bit] : kButtons) {
        if (sdl == button) return bit;
    }
    return 0;
}

// SDL's axes run from -32768 to 32767; the far end on either side is full tilt.
double stickValue(Sint16 value) { return std::clamp(value / 32767.0, -1.0, 1.0); }

}  // namespace

// Takes a device index, which is what SDL puts in the added event; the other controller events
// carry the instance id, so the pad is stored under that id.
void SdlGamepads::open(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || pads_.contains(id)) return;  // already followed: SDL may announce one twice
    GameControllerPtr controller(SDL_GameControllerOpen(deviceIndex));
    if (!controller) {
        SDL_Log("game controller %d could not be opened: %s", deviceIndex, SDL_GetError());
        return;
    }
    SDL_Log("game controller connected: %s", SDL_GameControllerName(controller.get()));
    // What it holds already: the presses before it was opened sent no events of its own.
    GamepadState state;
    for (const auto& [sdl, bit] : kButtons) {
        if (SDL_GameControllerGetButton(controller.get(), sdl)) state.buttons |= bit;
    }
    // Dividing by 32767 makes -32768 come out near -1.00003, which the clamp brings back to -1.
    state.stickX = stickValue(SDL_GameControllerGetAxis(controller.get(), SDL_CONTROLLER_AXIS_LEFTX));
    state.stickY = stickValue(SDL_GameControllerGetAxis(controller.get(), SDL_CONTROLLER_AXIS_LEFTY));
    Pad& pad = pads_[id];
    pad.controller = std::move(controller);
    pad.state = state;
    // The pad is stored before the listener hears of it, and the first report goes out even when
    // nothing is held.
    if (listener_) listener_(id, state);
}

void SdlGamepads::changed(int id, Pad& pad, const GamepadState& state) {
    if (state == pad.state) return;
    pad.state = state;
    if (listener_) listener_(id, state);
}

bool SdlGamepads::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto found = pads_.find(event.cdevice.which);
            if (found == pads_.end()) return true;
            // The entry goes before the listener is told. The id is then read from the event,
            // because found is no longer valid after the erase.
            pads_.erase(found);
            if (listener_) listener_(event.cdevice.which, std::nullopt);
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto found = pads_.find(event.cbutton.which);
            const std::uint32_t bit = buttonBit(event.cbutton.button);
            if (found == pads_.end() || bit == 0) return true;
            GamepadState state = found->second.state;
            // Setting or clearing a single bit leaves other held buttons alone: with bits 1 and 4
            // held, releasing 4 leaves 1. A repeated press gives an equal state, so changed stays
            // silent.
            state.buttons = event.type == SDL_CONTROLLERBUTTONDOWN ? state.buttons | bit : state.buttons & ~bit;
            changed(event.cbutton.which, found->second, state);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto found = pads_.find(event.caxis.which);
            if (found == pads_.end()) return true;
            GamepadState state = found->second.state;
            // Only the left stick is kept; motion on another axis leaves the copy equal to the
            // stored state and nothing is reported.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) state.stickX = stickValue(event.caxis.value);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) state.stickY = stickValue(event.caxis.value);
            changed(event.caxis.which, found->second, state);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace eng::sdl
