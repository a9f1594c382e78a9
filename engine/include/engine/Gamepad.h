#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace eng {

// What one game controller holds right now, as a backend reads it, in the layout every common pad
// shares: the bottom face button (A), the right one (B), Start, the d-pad and the left stick. The
// backends only report this; what it means to the game is decided in one place above them.
struct GamepadState {
    enum Button : std::uint32_t {
        A = 1u << 0,
        B = 1u << 1,
        Start = 1u << 2,
        Up = 1u << 3,
        Down = 1u << 4,
        Left = 1u << 5,
        Right = 1u << 6,
    };
    std::uint32_t buttons = 0;   // Button bits held down
    double stickX = 0;           // -1 (left) .. 1 (right)
    double stickY = 0;           // -1 (up) .. 1 (down)

    bool held(Button button) const { return (buttons & button) != 0; }
    bool operator==(const GamepadState&) const = default;
};

// A controller's new state, or none once it is gone; `pad` tells several controllers apart (the
// window's instance id, the page's gamepad index).
using GamepadListener = std::function<void(int pad, const std::optional<GamepadState>& state)>;

}  // namespace eng
