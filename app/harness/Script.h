#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Events.h"
#include "engine/TouchEvent.h"

namespace harness {

// One line of an automation script.
struct ScriptCommand {
    enum class Kind { Wait, Frames, Frame, Touch, Tap, System, AdClose, Dump, Screenshot, Quit };

    Kind kind = Kind::Quit;
    int line = 0;                  // 1-based line in the script, for run-time errors
    double ms = 0;                 // wait, frame
    long long count = 0;           // frames
    eng::TouchPhase phase = eng::TouchPhase::Began;
    double x = 0, y = 0;           // touch, tap (canvas units)
    eng::SystemEvent event = eng::SystemEvent::Start;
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

}  // namespace harness
