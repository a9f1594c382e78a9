/*
 * Reads a session recording back and puts its starting files into a documents folder. `read` loads
 * the whole text first, then goes through the leading comment lines for the arguments and files,
 * so `script` keeps the header as well. `restoreFiles` needs the `files` list that `read` has
 * filled.
 */
#include "Recording.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "SessionRecorder.h"

std::optional<Recording> Recording::read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read recording " + file.string();
        return std::nullopt;
    }
    Recording recording;
    recording.script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::istringstream lines(recording.script);
    std::string line;
    bool sawArgs = false;
    try {
        while (std::getline(lines, line)) {
            // `rfind` with position 0 matches only at the start of the line. Other comment lines
            // fall through all the branches and are skipped.
            if (line.rfind(SessionRecorder::kArgsPrefix, 0) == 0) {
                recording.args = nlohmann::json::parse(line.substr(std::string_view(SessionRecorder::kArgsPrefix).size()))
                                     .get<std::vector<std::string>>();
                sawArgs = true;
            } else if (line.rfind(SessionRecorder::kFilePrefix, 0) == 0) {
                // Two JSON strings: the name, then the contents.
                std::istringstream rest(line.substr(std::string_view(SessionRecorder::kFilePrefix).size()));
                nlohmann::json name, contents;
                // Extraction stops at the end of each JSON value, so spaces inside a quoted name
                // do not split it. Malformed JSON throws and ends in the handler below.
                rest >> name >> contents;
                const auto fileName = name.get<std::string>();
                // A name with a folder part, such as "a/b.json", differs from its own last
                // component "b.json" and makes the header count as damaged.
                if (std::filesystem::path(fileName).filename() != fileName) throw std::runtime_error("bad file name");
                recording.files.emplace_back(fileName, contents.get<std::string>());
            } else if (!line.empty() && line[0] != '#') {
                break;  // the header is over
            }
        }
    } catch (const std::exception&) {
        // `line` is declared outside the `try` so that the message can quote the line that failed.
        error = "damaged recording header in " + file.string() + ": " + line;
        return std::nullopt;
    }
    if (!sawArgs) {
        error = file.string() + " is not a session recording (no \"" + SessionRecorder::kArgsPrefix + "\" line)";
        return std::nullopt;
    }
    return recording;
}

bool Recording::restoreFiles(const std::filesystem::path& documents) const {
    for (const auto& [name, contents] : files) {
        std::ofstream out(documents / name, std::ios::binary | std::ios::trunc);
        out << contents;
        if (!out) return false;
    }
    return true;
}
