/*
 * Turns the text of an automation script into a list of checked commands, and keeps the names the
 * script uses for keys and controller buttons. parseScript cuts the text into lines and the lines
 * into words, parseLine finds the rule for the first word, and that rule's parser fills a
 * ScriptCommand or gives back the reason it can't. The first reason ends the parse, so a caller
 * gets either the whole list or one error with its line. Nothing is played here, and no state is
 * kept between calls.
 */
#include "harness/Script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <sstream>

#include "engine/PlainText.h"
#include "engine/SafeFile.h"

namespace harness {

namespace {

// Controllers are told apart by any number a backend gives them (the window's grow with each plug-in).
constexpr long long kMaxPadId = 2147483647;

// Blanks are spaces and tabs, and a run of them counts as one, so "tap  10 20" gives three words.
// There is no quoting: a word can't hold a blank.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // After trailing blanks the text ends with i equal to start; without this test an empty
        // word would be added and counted as an argument.
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// A finite decimal number, whole text consumed.
std::optional<double> parseNumber(const std::string& word) {
    double value = 0;
    const char* end = word.data() + word.size();
    // from_chars ignores the locale and skips neither leading blanks nor a '+', so a script reads
    // the same on every machine.
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // The end test refuses "12px", where reading stops at the 'p'. The isfinite test is needed
    // because from_chars accepts "inf" and "nan".
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// A whole number from 0 up. "1.5" fails because reading stops at the point, and a number too large
// for long long fails through ec instead of wrapping.
std::optional<long long> parseCount(const std::string& word) {
    long long value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

std::optional<eng::TouchPhase> parsePhase(const std::string& word) {
    if (word == "began") return eng::TouchPhase::Began;
    if (word == "moved") return eng::TouchPhase::Moved;
    if (word == "ended") return eng::TouchPhase::Ended;
    if (word == "cancelled") return eng::TouchPhase::Cancelled;
    return std::nullopt;
}

using Words = std::vector<std::string>;
// A command, or the reason its line is malformed.
using ParsedLine = std::variant<ScriptCommand, std::string>;

// Fields that the kind doesn't use keep the defaults of ScriptCommand.
ScriptCommand commandOf(ScriptCommand::Kind kind) {
    ScriptCommand c;
    c.kind = kind;
    return c;
}

// Reads the point at words `at` and `at + 1` into `c`; the reason when either is no coordinate.
std::optional<std::string> readPoint(const Words& w, std::size_t at, ScriptCommand& c) {
    // The words must exist: the argument counts in kCommands see to that for touch and tap. `c` is
    // written only when both numbers are good.
    auto x = parseNumber(w[at]);
    auto y = parseNumber(w[at + 1]);
    if (!x) return "'" + w[at] + "' is not a coordinate";
    if (!y) return "'" + w[at + 1] + "' is not a coordinate";
    c.x = *x;
    c.y = *y;
    return std::nullopt;
}

// Shared by wait and frame. Zero and the limit itself are accepted; the limit's name is passed as
// text because it ends the error message.
ParsedLine duration(const Words& w, ScriptCommand::Kind kind, double limit, const char* limitName) {
    auto ms = parseNumber(w[1]);
    if (!ms || *ms < 0) return "'" + w[1] + "' is not a duration in ms";
    if (*ms > limit) return "'" + w[0] + " " + w[1] + "' is longer than " + limitName;
    auto c = commandOf(kind);
    c.ms = *ms;
    return c;
}

ParsedLine parseWait(const Words& w) {
    return duration(w, ScriptCommand::Kind::Wait, kMaxWaitMs, "a day (86400000 ms), the longest wait");
}

ParsedLine parseFrame(const Words& w) {
    return duration(w, ScriptCommand::Kind::Frame, kMaxFrameMs, "a day (86400000 ms), the longest frame");
}

ParsedLine parseFrames(const Words& w) {
    auto n = parseCount(w[1]);
    if (!n) return "'" + w[1] + "' is not a frame count";
    // The number in the text is kMaxFrames written out, 24 * 60 * 60 * 60 = 5184000, and has to be
    // changed along with it.
    if (*n > kMaxFrames) return "'frames " + w[1] + "' is more than a day of frames (5184000), the most";
    auto c = commandOf(ScriptCommand::Kind::Frames);
    c.count = *n;
    return c;
}

ParsedLine parseTouch(const Words& w) {
    auto phase = parsePhase(w[1]);
    if (!phase) return "unknown touch phase '" + w[1] + "' (began, moved, ended, cancelled)";
    auto c = commandOf(ScriptCommand::Kind::Touch);
    // The point starts at word 2, after the phase; any finite coordinate passes, also one outside
    // the canvas.
    if (auto e = readPoint(w, 2, c)) return *e;
    c.phase = *phase;
    return c;
}

ParsedLine parseTap(const Words& w) {
    auto c = commandOf(ScriptCommand::Kind::Tap);
    if (auto e = readPoint(w, 1, c)) return *e;
    return c;
}

ParsedLine parseSystem(const Words& w) {
    auto event = eng::systemEventFromString(w[1]);
    if (!event) return "unknown system event '" + w[1] + "' (start, suspend, resume, exit, open)";
    auto c = commandOf(ScriptCommand::Kind::System);
    c.event = *event;
    return c;
}

ParsedLine parseKey(const Words& w) {
    auto key = keyFromName(w[1]);
    if (!key) return "unknown key '" + w[1] + "' (right, down, left, up, pause, enter, space, y, n)";
    // Checked before the command is built, so that below anything other than "down" can only mean
    // "up".
    if (w[2] != "down" && w[2] != "up") return "a key goes 'down' or 'up', not '" + w[2] + "'";
    auto c = commandOf(ScriptCommand::Kind::Key);
    c.key = *key;
    c.pressed = w[2] == "down";
    return c;
}

// pad ID gone
ParsedLine padGone(const Words& w, ScriptCommand c) {
    // The pad rule has no fixed argument count, so each form checks its own; the count includes
    // "pad", the number and the form's word.
    if (w.size() != 3) return std::string("'pad ID gone' takes nothing more");
    c.padChange = ScriptCommand::PadChange::Gone;
    return c;
}

// pad ID stick X Y
ParsedLine padStick(const Words& w, ScriptCommand c) {
    if (w.size() != 5) return std::string("'pad ID stick' takes X and Y");
    double* axes[] = {&c.x, &c.y};
    // Words 3 and 4 go to axes[0] and axes[1], which are x and y of this function's own copy of
    // the command.
    for (std::size_t at : {3u, 4u}) {
        auto v = parseNumber(w[at]);
        if (!v || *v < -1 || *v > 1) return "'" + w[at] + "' is not a stick position from -1 to 1";
        *axes[at - 3] = *v;
    }
    c.padChange = ScriptCommand::PadChange::Stick;
    return c;
}

// pad ID BUTTON down|up
ParsedLine padButton(const Words& w, ScriptCommand c) {
    // The name is looked up before the words are counted, so "pad 0 jump" is told as an unknown
    // button, not as a missing down or up.
    auto button = padButtonFromName(w[2]);
    if (!button) return "unknown controller button '" + w[2] + "' (a, b, start, up, down, left, right; stick, gone)";
    if (w.size() != 4 || (w[3] != "down" && w[3] != "up")) return "a controller button goes 'down' or 'up'";
    c.padChange = ScriptCommand::PadChange::Button;
    c.padButton = *button;
    c.pressed = w[3] == "down";
    return c;
}

// Checks what the forms share, then picks one by the third word; a word that is neither "gone" nor
// "stick" is taken for a button. The size test comes first because w[1] and w[2] are read below.
ParsedLine parsePad(const Words& w) {
    if (w.size() < 3) return std::string("'pad' takes a controller and what it does: BUTTON down|up, stick X Y, gone");
    auto id = parseCount(w[1]);
    if (!id || *id > kMaxPadId) return "'" + w[1] + "' is not a controller number (0 to 2147483647)";
    auto c = commandOf(ScriptCommand::Kind::Pad);
    // The cast can't lose anything: kMaxPadId is the largest value of a 32-bit int.
    c.pad = static_cast<int>(*id);
    if (w[2] == "gone") return padGone(w, c);
    if (w[2] == "stick") return padStick(w, c);
    return padButton(w, c);
}

ParsedLine parseAd(const Words& w) {
    if (w.size() != 2 || w[1] != "close") return std::string("'ad' takes one argument: close");
    return commandOf(ScriptCommand::Kind::AdClose);
}

ParsedLine parseDump(const Words& w) {
    auto c = commandOf(ScriptCommand::Kind::Dump);
    // The path is a single word, so it can hold neither a blank nor a '#', which would start a
    // comment. Whether it can be written shows only when the command is played.
    c.path = w[1];
    return c;
}

ParsedLine parseScreenshot(const Words& w) {
    auto c = commandOf(ScriptCommand::Kind::Screenshot);
    c.path = w[1];
    return c;
}

ParsedLine parseQuit(const Words&) { return commandOf(ScriptCommand::Kind::Quit); }

// Every command a script knows: its name, how many arguments it takes (none given: its parser counts
// them itself, since it takes more than one form) and its parser.
struct CommandRule {
    std::string_view name;
    std::optional<std::size_t> arguments;
    // Called only after a fixed argument count has matched, which is why those parsers index their
    // words without a check. A parser without a count must check the size itself.
    ParsedLine (*parse)(const Words& words);
};
// A new command needs its row here and the array size raised with it; names are compared exactly,
// so "Wait" is unknown.
const std::array<CommandRule, 12> kCommands{{
    {"wait", 1, parseWait},
    {"frame", 1, parseFrame},
    {"frames", 1, parseFrames},
    {"touch", 3, parseTouch},
    {"tap", 2, parseTap},
    {"system", 1, parseSystem},
    {"key", 2, parseKey},
    {"pad", std::nullopt, parsePad},
    {"ad", std::nullopt, parseAd},
    {"dump", 1, parseDump},
    {"screenshot", 1, parseScreenshot},
    {"quit", 0, parseQuit},
}};

// Parses one non-empty line; returns the reason when it is malformed.
ParsedLine parseLine(const Words& w) {
    // The line must have at least one word; parseScript skips empty ones before it calls this.
    const std::string& name = w[0];
    for (const auto& rule : kCommands) {
        if (rule.name != name) continue;
        const std::size_t given = w.size() - 1;
        if (rule.arguments && given != *rule.arguments) {
            const std::size_t n = *rule.arguments;
            // For "tap 5" this gives "'tap' takes 2 arguments, got 1".
            return "'" + name + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", got " +
                   std::to_string(given);
        }
        return rule.parse(w);
    }
    return "unknown command '" + name + "'";
}

// Read in both directions, by padButtonName and padButtonFromName, so a name written by one is
// understood by the other.
constexpr std::array<std::pair<eng::GamepadState::Button, const char*>, 7> kPadButtonNames{{
    {eng::GamepadState::A, "a"},       {eng::GamepadState::B, "b"},       {eng::GamepadState::Start, "start"},
    {eng::GamepadState::Up, "up"},     {eng::GamepadState::Down, "down"}, {eng::GamepadState::Left, "left"},
    {eng::GamepadState::Right, "right"},
}};

// The same for keys: one table serves keyName and keyFromName.
constexpr std::array<std::pair<game::Key, const char*>, 9> kKeyNames{{
    {game::Key::Right, "right"}, {game::Key::Down, "down"},   {game::Key::Left, "left"},
    {game::Key::Up, "up"},       {game::Key::Pause, "pause"}, {game::Key::Enter, "enter"},
    {game::Key::Space, "space"}, {game::Key::Y, "y"},         {game::Key::N, "n"},
}};

}  // namespace

std::string ScriptError::message(const std::string& source) const {
    // The whole message is made printable, not just the reason, since the source name may hold
    // control bytes too.
    return eng::plainText::printable(source + " line " + std::to_string(line) + ": " + reason);
}

const char* keyName(game::Key key) {
    for (const auto& [k, name] : kKeyNames) {
        if (k == key) return name;
    }
    // Reached only for a key that is not in the table; keyFromName doesn't read "?" back.
    return "?";
}

std::optional<game::Key> keyFromName(std::string_view name) {
    for (const auto& [k, n] : kKeyNames) {
        if (name == n) return k;
    }
    return std::nullopt;
}

std::string liveLineTooLong() {
    return "longer than " + eng::SafeFile::describeBytes(kMaxLiveLineBytes) + ", the limit for a line read live";
}

const char* padButtonName(eng::GamepadState::Button button) {
    for (const auto& [b, name] : kPadButtonNames) {
        if (b == button) return name;
    }
    return "?";
}

std::optional<eng::GamepadState::Button> padButtonFromName(std::string_view name) {
    for (const auto& [b, n] : kPadButtonNames) {
        if (name == n) return b;
    }
    return std::nullopt;
}

// Works on a copy of the state and returns it. A stick line replaces both axes and leaves the
// buttons; a button line sets or clears its own bit and leaves the rest, so a second "down"
// changes nothing.
eng::GamepadState padAfter(const ScriptCommand& command, eng::GamepadState state) {
    if (command.padChange == ScriptCommand::PadChange::Stick) {
        state.stickX = command.x;
        state.stickY = command.y;
    } else if (command.padChange == ScriptCommand::PadChange::Button) {
        state.buttons = command.pressed ? state.buttons | command.padButton : state.buttons & ~command.padButton;
    }
    return state;
}

std::optional<std::string> readScriptText(const std::string& file, std::string& error) {
    const eng::SafeFile::Read read = file == "-" ? eng::SafeFile::read(std::cin, kMaxScriptBytes, "a script")
                                                 : eng::SafeFile::read(file, kMaxScriptBytes, "a script");
    // An absent text is the sign of failure; an empty script is still a text and parses to no
    // commands.
    if (!read.text) error = "cannot read script " + eng::plainText::printable(file) + ": " + read.error;
    return read.text;
}

ParsedScript parseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    std::size_t pos = 0;
    // The test is <= so that empty text, or the rest after a final newline, still passes through
    // once as an empty line.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        ++lineNumber;
        pos = end + 1;
        // The comment goes first and takes a '\r' after it along. On a line without a comment the
        // '\r' of a Windows line ending is dropped next; left in, it would stick to the last word
        // and make "20\r" no number.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto words = splitWords(line);
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto parsed = parseLine(words);
        // Commands already read are dropped with the error, so a script never runs in part because
        // of a malformed line.
        if (auto* reason = std::get_if<std::string>(&parsed)) return ScriptError{lineNumber, *reason};
        auto command = std::get<ScriptCommand>(std::move(parsed));
        // The parsers see only words, so the line number is added here; the runner names it when a
        // command fails.
        command.line = lineNumber;
        commands.push_back(std::move(command));
        if (end == text.size()) break;
    }
    return commands;
}

}  // namespace harness
