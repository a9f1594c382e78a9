#pragma once

// Game controllers played as the desktop keyboard.
#include <array>
#include <functional>
#include <map>
#include <optional>

#include "Key.h"
#include "engine/Gamepad.h"

// Turns the raw state of any number of game controllers into the game's key presses and releases, so
// a controller reaches the game exactly where the keyboard does. The d-pad and the left stick steer
// (the d-pad wins while held), A is Enter ("yes", and a game from the home screen), B is N ("no"),
// Start is Pause. Each controller holds at most one direction; a key stays down while any controller
// holds it, so two controllers never let go of each other's keys.
class GamepadKeys {
public:
    using Sink = std::function<void(game::Key key, bool pressed)>;

    // The stick steers once its stronger axis is past kEngage, keeps its direction until that axis falls
    // below kRelease, and turns to the other axis only once that one is kSwitchRatio times stronger:
    // a stick held on the diagonal keeps whichever turn it had.
    static constexpr double kEngage = 0.5;
    static constexpr double kRelease = 0.3;
    static constexpr double kSwitchRatio = 1.3;

    explicit GamepadKeys(Sink sink) : sink_(std::move(sink)) {}

    // Controller `pad` as it is now (a first report connects it); an unchanged state does nothing.
    void update(int pad, const eng::GamepadState& state);
    // Controller `pad` is gone: whatever it held is let go.
    void disconnect(int pad);
    // Both, as a backend reports them.
    void report(int pad, const std::optional<eng::GamepadState>& state);

    // The stick's direction (Right, Down, Left or Up; none in the dead zone), given the one it had.
    static std::optional<game::Key> stickDirection(std::optional<game::Key> had, double x, double y);

private:
    struct Pad {
        eng::GamepadState state;
        std::optional<game::Key> stick;  // the stick's own direction, kept for its hysteresis
        std::optional<game::Key> dpad;   // the d-pad button pressed last and still held
        std::optional<game::Key> direction;  // what this controller steers now
    };
    void hold(game::Key key, bool down);

    Sink sink_;
    std::map<int, Pad> pads_;
    std::array<int, static_cast<int>(game::Key::N) + 1> holders_{};  // controllers holding each key
};
