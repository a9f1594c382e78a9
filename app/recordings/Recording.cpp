/*
 * Reads a session recording back and refuses one whose header asks for more than a replay may do.
 * `read` keeps the whole text as the script and hands its lines one by one to readHeaderLine,
 * which picks a reader by the line's prefix; the readers fill the same Recording and return a
 * reason when they refuse. The loop ends at the first line that is neither blank nor a comment.
 * Body lines are not judged there: `writingLine` does that on the parsed script, and
 * `restoreFiles` writes the save files that `read` collected.
 */
#include "recordings/Recording.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "recordings/SessionRecorder.h"
#include "engine/Files.h"
#include "engine/PlainText.h"
#include "engine/SafeFile.h"

namespace {

// A name from the file, quoted and safe to print. (Built by appending: GCC 12 flags "\"" + text at -O2.)
std::string quotedName(const std::string& text) {
    std::string out = "\"";
    out += eng::plainText::printable(text);
    out += '"';
    return out;
}

std::string optionList() {
    std::string list;
    for (const char* name : Recording::kGameOptions) list += (list.empty() ? "" : ", ") + std::string(name);
    return list;
}

// The options of a "# args" line: name and value pairs, each name one a recording may set.
std::optional<std::string> checkArgs(const std::vector<std::string>& args) {
    // Steps by two, so the names sit at even indexes. With {"--seed", "7", "--lang"} the last turn
    // has i = 2, and i + 1 equals the size 3: that name has no value. The values themselves are
    // not checked here.
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        const auto* allowed = std::find(Recording::kGameOptions.begin(), Recording::kGameOptions.end(), name);
        if (allowed == Recording::kGameOptions.end()) {
            return quotedName(name) + " is not an option a recording may set (only " + optionList() + ", each with a value)";
        }
        // The name is one of the known options by now, so it needs no quotedName.
        if (i + 1 == args.size()) return name + " has no value";
    }
    return std::nullopt;
}

// The name and contents of a "# file" line, or the reason it is refused.
std::optional<std::string> readFileLine(const std::string& rest, std::string& name, std::string& contents) {
    // Each extraction takes one JSON value, so the strings may hold spaces, where a plain split
    // would cut them.
    std::istringstream in(rest);
    nlohmann::json jsonName, jsonContents;
    try {
        in >> jsonName >> jsonContents;
    } catch (const nlohmann::json::exception&) {
        return "expected two JSON strings, the file's name and its contents";
    }
    if (!jsonName.is_string() || !jsonContents.is_string())
        return "expected two JSON strings, the file's name and its contents";
    // The match is exact, so a name with a path in it, such as "../gamefile.json", is refused and
    // does not reach restoreFiles.
    name = jsonName.get<std::string>();
    const auto& saves = SessionRecorder::kSaveFiles;
    if (std::find(saves.begin(), saves.end(), name) == saves.end()) {
        return quotedName(name) +
               " is not a save file (a recording carries only optionfile.json, versionfile.json, gamefile.json "
               "and mapfile.json)";
    }
    contents = jsonContents.get<std::string>();
    // Counts the decoded bytes, not the line's escaped text: a line break takes two characters
    // there and one here.
    if (contents.size() > eng::Files::kMaxJsonBytes) return name + " is larger than a save file may be (1 MiB)";
    return std::nullopt;
}

// The options line: one, a JSON list of the game's own options.
std::optional<std::string> readArgsLine(const std::string& text, int number, Recording& recording) {
    // 0 stands for no options line yet, as `read` counts lines from 1.
    if (recording.argsLine != 0) return "a second options line";
    // Both kinds of bad input end in the catch: parse throws on broken JSON, and get throws on a
    // list such as [1].
    try {
        recording.args = nlohmann::json::parse(text).get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception&) {
        return "the options are not a JSON list of strings";
    }
    if (auto problem = checkArgs(recording.args)) return problem;
    recording.argsLine = number;
    return std::nullopt;
}

// A save file's line: each of the save files at most once.
std::optional<std::string> readSaveLine(const std::string& text, Recording& recording, std::set<std::string>& names) {
    std::string name, contents;
    if (auto problem = readFileLine(text, name, contents)) return problem;
    // `read` owns the set for the whole header, so a repeated name is found however far apart the
    // two lines are.
    if (!names.insert(name).second) return "a second copy of " + name;
    recording.files.emplace_back(name, std::move(contents));
    return std::nullopt;
}

// The system line: at most one, a description the collector's rules allow.
std::optional<std::string> readSystemLine(const std::string& text, Recording& recording) {
    if (recording.system) return "a second system line";
    std::string problem;
    // With exceptions turned off, text that is no JSON becomes a discarded value, and fromJson
    // gets that like any other.
    recording.system = eng::SystemDescription::fromJson(nlohmann::json::parse(text, nullptr, false), problem);
    if (!recording.system) return "the system " + problem;
    return std::nullopt;
}

// One line of the header: the reason it is refused, if it is. `over` once the line is not the
// header's: the script checks the rest.
std::optional<std::string> readHeaderLine(const std::string& line, int number, Recording& recording,
                                          std::set<std::string>& names, bool& over) {
    // rfind from position 0 matches only at the very start of the line. What comes back is the
    // rest after the prefix, possibly empty.
    const auto after = [&line](std::string_view prefix) -> std::optional<std::string> {
        if (line.rfind(prefix, 0) != 0) return std::nullopt;
        return line.substr(prefix.size());
    };
    if (const auto text = after(SessionRecorder::kArgsPrefix)) return readArgsLine(*text, number, recording);
    if (const auto text = after(SessionRecorder::kFilePrefix)) return readSaveLine(*text, recording, names);
    if (const auto text = after(SessionRecorder::kSystemPrefix)) return readSystemLine(*text, recording);
    // Blank lines and other comments leave the header open, so summary lines may stand before the
    // options line. A line such as "frame 16" closes it, and a later "# args" is then only a
    // comment to the script.
    over = !line.empty() && line[0] != '#';
    return std::nullopt;
}

}  // namespace

std::optional<Recording> Recording::read(const std::filesystem::path& file, std::string& error) {
    const std::string where = "recording " + eng::plainText::printable(file.string());
    const eng::SafeFile::Read read = eng::SafeFile::read(file, kMaxBytes, "a recording");
    if (!read.text) {
        error = "cannot read " + where + ": " + read.error;
        return std::nullopt;
    }
    Recording recording;
    recording.script = *read.text;
    std::istringstream lines(recording.script);
    std::string line;
    std::set<std::string> names;
    bool over = false;
    for (int number = 1; !over && std::getline(lines, line); ++number) {
        // Accepts CR LF line ends. Otherwise a line holding just a CR would count as the first
        // script line and end the header early. `script` keeps its text unchanged.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto problem = readHeaderLine(line, number, recording, names, over)) {
            error = where + " line " + std::to_string(number) + ": " + *problem;
            return std::nullopt;
        }
    }
    // An empty file ends here too, as the loop then never runs.
    if (recording.argsLine == 0) {
        error = where + " is not a session recording (no \"" + SessionRecorder::kArgsPrefix + "\" line)";
        return std::nullopt;
    }
    return recording;
}

// Stops at the first command that would write a file and returns its line for the message. `dump
// -` passes, while a `screenshot` is refused whatever its path.
std::optional<harness::ScriptError> Recording::writingLine(const std::vector<harness::ScriptCommand>& script) {
    using Kind = harness::ScriptCommand::Kind;
    for (const auto& command : script) {
        if (command.kind == Kind::Dump && command.path != "-")
            return harness::ScriptError{command.line, "'dump " + command.path +
                                                          "' would write a file, which a recording may not do "
                                                          "(give the replay --dump-at-exit FILE, or 'dump -' prints)"};
        if (command.kind == Kind::Screenshot)
            return harness::ScriptError{command.line, "'screenshot " + command.path +
                                                          "' would write a file, which a recording may not do"};
    }
    return std::nullopt;
}

// Replaces the files in header order and stops at the first failure; those before it stay
// replaced. Without save files it writes nothing and succeeds.
std::optional<std::string> Recording::restoreFiles(const std::filesystem::path& documents) const {
    for (const auto& [name, contents] : files) {
        std::string error;
        if (!eng::SafeFile::replace(documents, name, contents, &error)) return error;
    }
    return std::nullopt;
}
