/*
 * Checks how controller reports turn into key presses and releases. The stick rule is tested
 * alone, as a static function of the direction held so far and the two axes. The other tests feed
 * whole controller states to GamepadKeys through Pads, which writes down each callback as text, so
 * the order of presses and releases is compared too. Each report is the full state of one
 * controller, and the events come from how it differs from what was held before.
 */
#include <gtest/gtest.h>

#include "input/GamepadKeys.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using game::Key;
using Button = eng::GamepadState::Button;
using Dir = std::optional<Key>;

TEST(GamepadKeys, StickDeadZoneStrongerAxisAndHysteresis) {
    struct Case {
        // The direction the stick gave before this reading, empty when it gave none. The result
        // depends on it as well as on x and y.
        Dir had;
        double x, y;
        Dir expected;
        const char* why;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Starting a direction takes 0.5 on an axis, but keeping one takes less: 0.35 still holds and
    // 0.25 lets go. Turning needs a clear lead, so from Right the pair 0.6, 0.75 stays and 0.5,
    // 0.8 turns. Without these margins a stick resting near a limit would flicker between keys.
    const Case cases[] = {
        {{}, 0, 0, {}, "centred"},
        {{}, 0.45, -0.2, {}, "inside the dead zone"},
        {{}, 0.5, 0, Key::Right, "at the edge of the dead zone"},
        {{}, -0.9, 0.1, Key::Left, "left"},
        {{}, 0.2, 0.8, Key::Down, "down is positive"},
        {{}, 0.1, -0.8, Key::Up, "up"},
        {{}, 0.6, 0.7, Key::Down, "the stronger axis wins"},
        {{}, 0.7, 0.7, Key::Right, "an exact diagonal from the centre: across"},
        {Key::Right, 0.7, 0.7, Key::Right, "a diagonal keeps the turn it had"},
        {Key::Down, 0.7, 0.7, Key::Down, "...whichever that was"},
        {Key::Right, 0.6, 0.75, Key::Right, "a little past the diagonal is not enough"},
        {Key::Right, 0.5, 0.8, Key::Down, "well past it turns"},
        {Key::Right, 0.35, 0, Key::Right, "drifting back, still out of the release zone"},
        {Key::Right, 0.25, 0, {}, "let go"},
        {Key::Right, 0.25, 0.45, {}, "let go, the other axis short of the dead zone's edge"},
        {Key::Right, 0.2, 0.6, Key::Down, "let go into the other axis"},
        {Key::Right, -0.9, 0, Key::Left, "flicked straight across"},
        {Key::Up, 0.35, -0.4, Key::Up, "held up against a weaker sideways lean"},
        {{}, nan, 0.9, Key::Down, "no number on one axis reads as centred there"},
        {{}, 5, 0, Key::Right, "beyond full tilt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GamepadKeys::stickDirection(c.had, c.x, c.y), c.expected) << c.why;
    }
}

// The keys a run of reports gives, as "enter down", "left up", ...
class Pads {
public:
    // The callback captures this, so a Pads has to stay where it was constructed.
    GamepadKeys keys{[this](Key key, bool pressed) { got.push_back(name(key) + (pressed ? " down" : " up")); }};
    std::vector<std::string> got;

    // Empties the list, so each comparison covers only the events since the last take.
    std::vector<std::string> take() { return std::exchange(got, {}); }

    static std::string name(Key key) {
        switch (key) {
            case Key::Right: return "right";
            case Key::Down: return "down";
            case Key::Left: return "left";
            case Key::Up: return "up";
            case Key::Pause: return "pause";
            case Key::Enter: return "enter";
            case Key::N: return "n";
            default: return "other";
        }
    }
};

eng::GamepadState pressing(std::uint32_t buttons, double x = 0, double y = 0) { return {buttons, x, y}; }

TEST(GamepadKeys, ButtonsAreTheKeysAndEachEdgeIsOneKeyEvent) {
    Pads pads;
    pads.keys.update(0, pressing(Button::A));
    pads.keys.update(0, pressing(Button::A));  // unchanged: nothing
    // A is gone and B is new in one report: enter goes up before n comes down.
    pads.keys.update(0, pressing(Button::B));
    pads.keys.update(0, pressing(Button::B | Button::Start));
    pads.keys.update(0, pressing(0));
    EXPECT_EQ(pads.take(), (std::vector<std::string>{"enter down", "enter up", "n down", "pause down", "n up",
                                                     "pause up"}));
}

// Each change of direction is a release followed by a press, so the controller never has two
// directions down at once. The six reports give ten events: one each for the first and the last,
// and two for each of the four switches.
TEST(GamepadKeys, OneDirectionPerControllerTheDpadOverTheStick) {
    Pads pads;
    pads.keys.update(0, pressing(0, 0.9, 0));              // stick right
    pads.keys.update(0, pressing(Button::Up, 0.9, 0));     // the d-pad takes over
    pads.keys.update(0, pressing(Button::Up | Button::Left, 0.9, 0));  // the newer d-pad button
    pads.keys.update(0, pressing(Button::Up, 0.9, 0));     // back to the one still held
    pads.keys.update(0, pressing(0, 0.9, 0));              // back to the stick
    pads.keys.update(0, pressing(0, 0.1, 0));              // centred
    EXPECT_EQ(pads.take(), (std::vector<std::string>{"right down", "right up", "up down", "up up", "left down",
                                                     "left up", "up down", "up up", "right down", "right up"}));
}

TEST(GamepadKeys, SeveralControllersEachPlayAndNoneLetsGoOfAnothersKey) {
    Pads pads;
    pads.keys.update(1, pressing(Button::Left));
    pads.keys.update(2, pressing(Button::Left));  // already down: nothing new
    // Controller 2 lets go of left here, but controller 1 still holds it, so only down is pressed.
    // Left goes up with the next report, when its last holder releases it.
    pads.keys.update(2, pressing(Button::Down));
    pads.keys.update(1, pressing(0));
    pads.keys.update(2, pressing(Button::A));
    EXPECT_EQ(pads.take(), (std::vector<std::string>{"left down", "down down", "left up", "enter down", "down up"}));
    // The second controller unplugged with A held, and again: let go once.
    pads.keys.report(2, std::nullopt);
    pads.keys.report(2, std::nullopt);
    EXPECT_EQ(pads.take(), (std::vector<std::string>{"enter up"}));
    // Plugged in again, it starts from nothing held.
    pads.keys.report(2, pressing(Button::A));
    EXPECT_EQ(pads.take(), (std::vector<std::string>{"enter down"}));
}

}  // namespace
