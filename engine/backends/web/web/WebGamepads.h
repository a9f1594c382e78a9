#pragma once

#include <map>
#include <utility>

#include "engine/Gamepad.h"

namespace eng::web {

// The controllers the page lists each frame, turned into reports of what changed: a controller's new
// state when it differs from the frame before, and its going when the page no longer lists it. Plain
// C++, so its rules can be checked off the browser.
class WebGamepads {
public:
    // Doubles per controller in what the page hands over: index, button bits, stick x, stick y.
    static constexpr int kBlock = 4;
    static constexpr int kMaxPads = 8;

    void setListener(GamepadListener listener) { listener_ = std::move(listener); }
    // This frame's `count` controllers, `kBlock` doubles each.
    void update(const double* blocks, int count);

private:
    std::map<int, GamepadState> pads_;  // by the page's gamepad index
    GamepadListener listener_;
};

}  // namespace eng::web
