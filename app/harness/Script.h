#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Key.h"
#include "engine/Events.h"
#include "engine/Gamepad.h"
#include "engine/TouchEvent.h"

namespace harness {

// One line of an automation script.
struct ScriptCommand {
    enum class Kind { Wait, Frames, Frame, Touch, Tap, System, Key, Pad, AdClose, Dump, Screenshot, Quit };
    // What a pad line changes on its controller.
    enum class PadChange { Button, Stick, Gone };

    Kind kind = Kind::Quit;
    int line = 0;                  // 1-based line in the script, for run-time errors
    double ms = 0;                 // wait, frame
    long long count = 0;           // frames
    eng::TouchPhase phase = eng::TouchPhase::Began;
    double x = 0, y = 0;           // touch, tap (canvas units); pad stick (-1..1)
    eng::SystemEvent event = eng::SystemEvent::Start;
    game::Key key = game::Key::Right;  // key
    bool pressed = false;              // key, pad button: down (true) or up
    int pad = 0;                       // pad: which controller
    PadChange padChange = PadChange::Button;
    eng::GamepadState::Button padButton = eng::GamepadState::A;
    std::string path;              // dump, screenshot ("-" = standard output)
};

struct ScriptError {
    int line = 0;
    std::string reason;
    // "SOURCE line N: reason", control bytes of the script shown as \xNN.
    std::string message(const std::string& source = "script") const;
};

using ParsedScript = std::variant<std::vector<ScriptCommand>, ScriptError>;

// The largest script (or recording) read: some twenty hours of recorded frames.
constexpr std::uintmax_t kMaxScriptBytes = 64u << 20;
// The longest line read live (standard input): far above any command's, and what a controller that
// never ends its line can make the game hold.
constexpr std::size_t kMaxLiveLineBytes = 64u << 10;
// Why such a line is refused: "longer than 64 KiB, the limit for a line read live".
std::string liveLineTooLong();

// The longest wait, the longest single frame and the most frames one line may ask for: a day of game
// time. (A recorded frame can be long: a computer asleep in the middle of a session.)
constexpr double kMaxWaitMs = 24.0 * 60 * 60 * 1000;
constexpr double kMaxFrameMs = kMaxWaitMs;
constexpr long long kMaxFrames = 24LL * 60 * 60 * 60;

// The text of a script file ("-": standard input): a regular file of at most kMaxScriptBytes. On
// failure the reason is in `error`, naming the file.
std::optional<std::string> readScriptText(const std::string& file, std::string& error);

// Reads and checks a whole script before anything runs: one command per line, '#' starts a comment.
// The first malformed line makes the whole script an error.
ParsedScript parseScript(std::string_view text);

// The script's name of a game key ("right", "pause", "enter", "y") and back.
const char* keyName(game::Key key);
std::optional<game::Key> keyFromName(std::string_view name);
// The script's name of a controller button ("a", "b", "start", "up", ...) and back.
const char* padButtonName(eng::GamepadState::Button button);
std::optional<eng::GamepadState::Button> padButtonFromName(std::string_view name);
// The controllers' buttons, in the order a recording writes their changes.
inline constexpr eng::GamepadState::Button kPadButtons[] = {
    eng::GamepadState::A,  eng::GamepadState::B,    eng::GamepadState::Start, eng::GamepadState::Up,
    eng::GamepadState::Down, eng::GamepadState::Left, eng::GamepadState::Right};
// A controller's state after a pad line (a button or the stick) that is not `gone`.
eng::GamepadState padAfter(const ScriptCommand& command, eng::GamepadState state);

}  // namespace harness
