#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Key.h"
#include "engine/Events.h"
#include "engine/TouchEvent.h"

namespace harness {

// One line of an automation script.
struct ScriptCommand {
    enum class Kind { Wait, Frames, Frame, Touch, Tap, System, Key, AdClose, Dump, Screenshot, Quit };

    Kind kind = Kind::Quit;
    int line = 0;                  // 1-based line in the script, for run-time errors
    double ms = 0;                 // wait, frame
    long long count = 0;           // frames
    eng::TouchPhase phase = eng::TouchPhase::Began;
    double x = 0, y = 0;           // touch, tap (canvas units)
    eng::SystemEvent event = eng::SystemEvent::Start;
    game::Key key = game::Key::Right;  // key
    bool pressed = false;              // key: down (true) or up
    std::string path;              // dump, screenshot ("-" = standard output)
};

struct ScriptError {
    int line = 0;
    std::string reason;
    std::string message() const { return "script line " + std::to_string(line) + ": " + reason; }
};

using ParsedScript = std::variant<std::vector<ScriptCommand>, ScriptError>;

// Reads and checks a whole script before anything runs: one command per line, '#' starts a comment.
// The first malformed line makes the whole script an error.
ParsedScript parseScript(std::string_view text);

// The script's name of a game key ("right", "pause", "enter", "y") and back.
const char* keyName(game::Key key);
std::optional<game::Key> keyFromName(std::string_view name);

}  // namespace harness
