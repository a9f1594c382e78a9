/*
 * Compares a controller's new state with its last one and turns the differences into key presses
 * and releases. Buttons go straight to hold, while the d-pad and the stick are first merged into
 * one direction for that controller. The holder counts are shared by all controllers, so the sink
 * hears only a key's first press and last release.
 */
#include "input/GamepadKeys.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using game::Key;
using Button = eng::GamepadState::Button;

constexpr std::array<std::pair<Button, Key>, 3> kButtonKeys{{
    {Button::A, Key::Enter},
    {Button::B, Key::N},
    {Button::Start, Key::Pause},
}};
// The d-pad in the keys' own direction order.
constexpr std::array<std::pair<Button, Key>, 4> kDpadKeys{{
    {Button::Right, Key::Right},
    {Button::Down, Key::Down},
    {Button::Left, Key::Left},
    {Button::Up, Key::Up},
}};

// A stick reading a backend may hand over as it got it: anything but a number in -1..1 is made one.
double tidy(double value) { return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0.0; }

bool horizontal(Key key) { return key == Key::Right || key == Key::Left; }

// How far the stick leans towards `key` (negative: away from it).
double along(Key key, double x, double y) {
    switch (key) {
        case Key::Right: return x;
        case Key::Left: return -x;
        case Key::Down: return y;
        default: return -y;
    }
}

// Zero would come out as Left, but stickDirection asks only about an axis that has reached
// kEngage.
Key onX(double x) { return x > 0 ? Key::Right : Key::Left; }
Key onY(double y) { return y > 0 ? Key::Down : Key::Up; }

}  // namespace

std::optional<Key> GamepadKeys::stickDirection(std::optional<Key> had, double x, double y) {
    x = tidy(x);
    y = tidy(y);
    if (had) {
        const double kept = along(*had, x, y);
        const double other = horizontal(*had) ? std::abs(y) : std::abs(x);
        if (kept >= kRelease) {
            // Held Right with x = 0.6, a y of 0.7 stays Right because 0.6 * 1.3 = 0.78; a y of 0.8
            // turns to Down.
            if (other >= kEngage && other > kept * kSwitchRatio) return horizontal(*had) ? onY(y) : onX(x);
            return had;
        }
    }
    // Reached with no earlier direction or one that fell below kRelease. A stick thrown from Right
    // to Left has a negative `kept`, so it is judged afresh here and turns at once.
    if (std::max(std::abs(x), std::abs(y)) < kEngage) return std::nullopt;
    return std::abs(x) >= std::abs(y) ? onX(x) : onY(y);
}

void GamepadKeys::hold(Key key, bool down) {
    int& holders = holders_[static_cast<std::size_t>(key)];
    if (down) {
        if (holders++ == 0) sink_(key, true);
    } else if (holders > 0 && --holders == 0) {
        sink_(key, false);
    }
}

void GamepadKeys::update(int pad, const eng::GamepadState& state) {
    Pad& p = pads_[pad];
    const eng::GamepadState before = p.state;
    p.state = state;
    for (const auto& [button, key] : kButtonKeys) {
        if (before.held(button) != state.held(button)) hold(key, state.held(button));
    }
    // The d-pad button pressed last steers; let go, another one still held takes over.
    for (const auto& [button, key] : kDpadKeys) {
        // Only a fresh press counts; when two arrive in the same update, the earlier row of
        // kDpadKeys wins.
        if (state.held(button) && !before.held(button)) {
            p.dpad = key;
            break;
        }
    }
    const auto dpadHeld = [&](Key key) {
        return std::any_of(kDpadKeys.begin(), kDpadKeys.end(),
                           [&](const auto& entry) { return entry.second == key && state.held(entry.first); });
    };
    if (p.dpad && !dpadHeld(*p.dpad)) {
        p.dpad.reset();
        for (const auto& [button, key] : kDpadKeys) {
            if (state.held(button)) {
                p.dpad = key;
                break;
            }
        }
    }
    // Updated even while the d-pad steers, so the stick's hysteresis is current when it takes
    // over.
    p.stick = stickDirection(p.stick, state.stickX, state.stickY);
    const std::optional<Key> direction = p.dpad ? p.dpad : p.stick;
    if (direction == p.direction) return;
    // The old direction is let go before the new one is pressed, so this controller never counts
    // as holding two.
    if (p.direction) hold(*p.direction, false);
    p.direction = direction;
    if (direction) hold(*direction, true);
}

void GamepadKeys::disconnect(int pad) {
    if (!pads_.contains(pad)) return;
    // An empty state releases everything through the usual path. It must come before the erase,
    // which drops the record of what was held.
    update(pad, {});
    pads_.erase(pad);
}

void GamepadKeys::report(int pad, const std::optional<eng::GamepadState>& state) {
    if (state) {
        update(pad, *state);
    } else {
        disconnect(pad);
    }
}
