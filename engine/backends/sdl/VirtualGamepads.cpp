/*
 * Presents gamepad states to SDL as virtual joysticks. The first state set for a pad number
 * attaches and opens a device, which is kept in pads_; later states overwrite the buttons and left
 * stick of that same device. It stays attached until the pad is unplugged or the object is
 * destroyed.
 */
#include "sdl/VirtualGamepads.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <utility>

namespace eng::sdl {

namespace {

// Controller buttons that are not paired here are never written, so they stay released.
constexpr std::array<std::pair<GamepadState::Button, SDL_GameControllerButton>, 7> kVirtualButtons{{
    {GamepadState::A, SDL_CONTROLLER_BUTTON_A},
    {GamepadState::B, SDL_CONTROLLER_BUTTON_B},
    {GamepadState::Start, SDL_CONTROLLER_BUTTON_START},
    {GamepadState::Up, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {GamepadState::Down, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {GamepadState::Left, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {GamepadState::Right, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
}};

// Clamps before scaling so the cast cannot overflow: 0.5 gives 16384, and -2 is cut to -1 and
// gives -32767.
Sint16 axisValue(double value) { return static_cast<Sint16>(std::lround(std::fmax(-1, std::fmin(1, value)) * 32767)); }

SDL_Joystick* plugIn() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return nullptr;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Every button and axis of a controller, each at its own number: SDL then maps them one to one.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit per axis: with six axes this is (1 << 6) - 1 = 63, the lowest six bits set.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "Scripted controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return nullptr;
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (!joystick) {
        // Takes the device back out, so a failed open leaves no stray controller attached.
        SDL_JoystickDetachVirtual(index);
        return nullptr;
    }
    // The triggers rest at the bottom of their travel.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    // SDL maps an axis's full range onto a trigger's travel, so an axis left at 0 would read as
    // half pulled.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    return joystick;
}

void unplugJoystick(SDL_Joystick* joystick) {
    // Read before closing, because the pointer must not be used afterwards.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    // Device numbers shift as others come and go: find this one's now.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            return;
        }
    }
}

}  // namespace

VirtualGamepads::~VirtualGamepads() {
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;  // SDL_Quit has closed and freed them
    for (const auto& [pad, joystick] : pads_) unplugJoystick(joystick);
}

bool VirtualGamepads::set(int pad, const GamepadState& state) {
    auto found = pads_.find(pad);
    if (found == pads_.end()) {
        SDL_Joystick* joystick = plugIn();
        if (!joystick) return false;
        // Stored only once it is open, so after a failure the next call tries to plug in again.
        found = pads_.emplace(pad, joystick).first;
    }
    SDL_Joystick* joystick = found->second;
    // Writes released buttons too, so one held in the previous state goes up.
    for (const auto& [bit, button] : kVirtualButtons) {
        SDL_JoystickSetVirtualButton(joystick, button, state.held(bit) ? SDL_PRESSED : SDL_RELEASED);
    }
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, axisValue(state.stickX));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, axisValue(state.stickY));
    return true;
}

void VirtualGamepads::unplug(int pad) {
    const auto found = pads_.find(pad);
    if (found == pads_.end()) return;
    // Detaches before the entry is erased; setting this pad number again plugs in a new device.
    unplugJoystick(found->second);
    pads_.erase(found);
}

}  // namespace eng::sdl
