/*
 * Turns the text of an automation script into a list of checked commands, and words the reason
 * when it can't. The text is cut into lines, each line into words, and the first word picks the
 * branch that checks the rest and fills one command. Parsing yields either the whole list or the
 * first error with its line number, so a caller holding a list knows every line passed. Two name
 * tables serve both directions, name to value and back. A small helper applies a controller
 * command to a button and stick state.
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

// Splits on spaces and tabs only. Trailing blanks leave start equal to i, so no empty word is
// added and a blank line gives an empty list, which parseScript relies on to skip it.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// A finite decimal number, whole text consumed.
std::optional<double> parseNumber(const std::string& word) {
    double value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // from_chars stops at the first character it can't use, so "12ms" fails on ptr != end. It also
    // accepts "inf" and "nan", which would slip past range comparisons or break them; isfinite
    // refuses both.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<long long> parseCount(const std::string& word) {
    long long value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // "5.0" stops at the dot and is refused, and a number too large for long long sets ec. Zero is
    // accepted.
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

// Parses one non-empty line; returns the reason when it is malformed.
std::variant<ScriptCommand, std::string> parseLine(const std::vector<std::string>& w) {
    using Kind = ScriptCommand::Kind;
    // Filled by the branch that matches and by the lambdas below, which capture it by reference. A
    // branch sets only the fields its command uses; the others keep their defaults.
    ScriptCommand c;
    const std::string& name = w[0];
    auto expectArgs = [&](std::size_t n) -> std::optional<std::string> {
        // The command name is itself a word, so "tap 10 20" has three words and two arguments.
        // Branches run this before they index into w.
        if (w.size() - 1 != n) {
            return "'" + name + "' takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ", got " +
                   std::to_string(w.size() - 1);
        }
        return std::nullopt;
    };
    auto duration = [&](Kind kind, double limit, const char* limitName) -> std::variant<ScriptCommand, std::string> {
        if (auto e = expectArgs(1)) return *e;
        auto ms = parseNumber(w[1]);
        if (!ms || *ms < 0) return "'" + w[1] + "' is not a duration in ms";
        // The limit itself is allowed: "wait 86400000" passes and "wait 86400000.5" is refused.
        if (*ms > limit) return "'" + name + " " + w[1] + "' is longer than " + limitName;
        c.kind = kind;
        c.ms = *ms;
        return c;
    };
    // Reads w[at] and w[at + 1] unchecked, so the word count must be verified first. x and y are
    // stored only when both parse.
    auto point = [&](std::size_t at) -> std::optional<std::string> {
        auto x = parseNumber(w[at]);
        auto y = parseNumber(w[at + 1]);
        if (!x) return "'" + w[at] + "' is not a coordinate";
        if (!y) return "'" + w[at + 1] + "' is not a coordinate";
        c.x = *x;
        c.y = *y;
        return std::nullopt;
    };

    if (name == "wait") return duration(Kind::Wait, kMaxWaitMs, "a day (86400000 ms), the longest wait");
    if (name == "frame") return duration(Kind::Frame, kMaxFrameMs, "a day (86400000 ms), the longest frame");
    if (name == "frames") {
        if (auto e = expectArgs(1)) return *e;
        auto n = parseCount(w[1]);
        if (!n) return "'" + w[1] + "' is not a frame count";
        if (*n > kMaxFrames) return "'frames " + w[1] + "' is more than a day of frames (5184000), the most";
        c.kind = Kind::Frames;
        c.count = *n;
        return c;
    }
    if (name == "touch") {
        if (auto e = expectArgs(3)) return *e;
        auto phase = parsePhase(w[1]);
        if (!phase) return "unknown touch phase '" + w[1] + "' (began, moved, ended, cancelled)";
        if (auto e = point(2)) return *e;
        c.kind = Kind::Touch;
        c.phase = *phase;
        return c;
    }
    if (name == "tap") {
        if (auto e = expectArgs(2)) return *e;
        if (auto e = point(1)) return *e;
        c.kind = Kind::Tap;
        return c;
    }
    if (name == "system") {
        if (auto e = expectArgs(1)) return *e;
        auto event = eng::systemEventFromString(w[1]);
        if (!event) return "unknown system event '" + w[1] + "' (start, suspend, resume, exit, open)";
        c.kind = Kind::System;
        c.event = *event;
        return c;
    }
    if (name == "key") {
        if (auto e = expectArgs(2)) return *e;
        auto key = keyFromName(w[1]);
        if (!key) return "unknown key '" + w[1] + "' (right, down, left, up, pause, enter, space, y, n)";
        if (w[2] != "down" && w[2] != "up") return "a key goes 'down' or 'up', not '" + w[2] + "'";
        c.kind = Kind::Key;
        c.key = *key;
        // The first word after "key" names the key and the second the direction, so "key up down"
        // presses the up key.
        c.pressed = w[2] == "down";
        return c;
    }
    if (name == "pad") {
        // pad ID BUTTON down|up, pad ID stick X Y, pad ID gone
        if (w.size() < 3) return std::string("'pad' takes a controller and what it does: BUTTON down|up, stick X Y, gone");
        auto id = parseCount(w[1]);
        if (!id || *id > kMaxPadId) return "'" + w[1] + "' is not a controller number (0 to 2147483647)";
        c.kind = Kind::Pad;
        // The cast loses nothing, because the check above keeps the number within 0 to 2147483647.
        c.pad = static_cast<int>(*id);
        if (w[2] == "gone") {
            if (w.size() != 3) return std::string("'pad ID gone' takes nothing more");
            c.padChange = ScriptCommand::PadChange::Gone;
            return c;
        }
        if (w[2] == "stick") {
            if (w.size() != 5) return std::string("'pad ID stick' takes X and Y");
            auto x = parseNumber(w[3]);
            auto y = parseNumber(w[4]);
            // Walks the word positions rather than the values, so the message can quote the word
            // at fault. Both values are proven present here before they are dereferenced below.
            for (std::size_t at : {3u, 4u}) {
                auto v = at == 3 ? x : y;
                if (!v || *v < -1 || *v > 1) return "'" + w[at] + "' is not a stick position from -1 to 1";
            }
            c.padChange = ScriptCommand::PadChange::Stick;
            c.x = *x;
            c.y = *y;
            return c;
        }
        auto button = padButtonFromName(w[2]);
        if (!button) return "unknown controller button '" + w[2] + "' (a, b, start, up, down, left, right; stick, gone)";
        // The size test comes first, so w[3] is read only when it exists.
        if (w.size() != 4 || (w[3] != "down" && w[3] != "up")) return "a controller button goes 'down' or 'up'";
        c.padChange = ScriptCommand::PadChange::Button;
        c.padButton = *button;
        c.pressed = w[3] == "down";
        return c;
    }
    if (name == "ad") {
        if (w.size() != 2 || w[1] != "close") return "'ad' takes one argument: close";
        c.kind = Kind::AdClose;
        return c;
    }
    if (name == "dump" || name == "screenshot") {
        if (auto e = expectArgs(1)) return *e;
        c.kind = name == "dump" ? Kind::Dump : Kind::Screenshot;
        // The path is a single word: one with a space in it counts as two arguments and is
        // refused, and a '#' in it starts a comment.
        c.path = w[1];
        return c;
    }
    if (name == "quit") {
        if (auto e = expectArgs(0)) return *e;
        c.kind = Kind::Quit;
        return c;
    }
    return "unknown command '" + name + "'";
}

// The size must match the number of entries: a larger one would leave entries with a null name,
// which the lookup by name would then compare against.
constexpr std::array<std::pair<eng::GamepadState::Button, const char*>, 7> kPadButtonNames{{
    {eng::GamepadState::A, "a"},       {eng::GamepadState::B, "b"},       {eng::GamepadState::Start, "start"},
    {eng::GamepadState::Up, "up"},     {eng::GamepadState::Down, "down"}, {eng::GamepadState::Left, "left"},
    {eng::GamepadState::Right, "right"},
}};

constexpr std::array<std::pair<game::Key, const char*>, 9> kKeyNames{{
    {game::Key::Right, "right"}, {game::Key::Down, "down"},   {game::Key::Left, "left"},
    {game::Key::Up, "up"},       {game::Key::Pause, "pause"}, {game::Key::Enter, "enter"},
    {game::Key::Space, "space"}, {game::Key::Y, "y"},         {game::Key::N, "n"},
}};

}  // namespace

std::string ScriptError::message(const std::string& source) const {
    // The whole message is made printable, since both the source name and the words quoted in the
    // reason may hold control bytes.
    return eng::plainText::printable(source + " line " + std::to_string(line) + ": " + reason);
}

const char* keyName(game::Key key) {
    for (const auto& [k, name] : kKeyNames) {
        if (k == key) return name;
    }
    // Returned for a key absent from the table; keyFromName does not read it back.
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

// Works on its own copy of the state and returns it. A stick command leaves the buttons alone and
// a button command leaves the stick alone.
eng::GamepadState padAfter(const ScriptCommand& command, eng::GamepadState state) {
    if (command.padChange == ScriptCommand::PadChange::Stick) {
        state.stickX = command.x;
        state.stickY = command.y;
    } else if (command.padChange == ScriptCommand::PadChange::Button) {
        // Buttons are bits of one mask, so others held stay held, and repeating a press or a
        // release changes nothing.
        state.buttons = command.pressed ? state.buttons | command.padButton : state.buttons & ~command.padButton;
    }
    return state;
}

std::optional<std::string> readScriptText(const std::string& file, std::string& error) {
    const eng::SafeFile::Read read = file == "-" ? eng::SafeFile::read(std::cin, kMaxScriptBytes, "a script")
                                                 : eng::SafeFile::read(file, kMaxScriptBytes, "a script");
    // Written only on failure; after a successful read the caller's error string keeps what it
    // held.
    if (!read.text) error = "cannot read script " + eng::plainText::printable(file) + ": " + read.error;
    return read.text;
}

ParsedScript parseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    std::size_t pos = 0;
    // The bound includes text.size(), so empty text and the empty piece after a final newline each
    // get one pass. For "quit\n" the second pass starts at 5, finds an empty line and ends the
    // loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        ++lineNumber;
        pos = end + 1;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        // splitWords doesn't treat '\r' as a blank, so with Windows line ends it would stick to
        // the last word, and an empty line would become an unknown command. When the line has a
        // comment, the '\r' has already gone with it.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto words = splitWords(line);
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto parsed = parseLine(words);
        // Commands gathered so far are dropped, so no part of a malformed script is handed back.
        if (auto* reason = std::get_if<std::string>(&parsed)) return ScriptError{lineNumber, *reason};
        auto command = std::get<ScriptCommand>(std::move(parsed));
        // parseLine sees only words, so the line number is added here. Blank and comment lines are
        // counted too, which keeps it equal to the line in the file.
        command.line = lineNumber;
        commands.push_back(std::move(command));
        if (end == text.size()) break;
    }
    return commands;
}

}  // namespace harness
