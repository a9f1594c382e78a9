/*
 * Reads bundled files and loads and saves JSON in the documents folder. A save turns the value
 * into text, asks the write hook, replaces the file and then writes the same text to a second,
 * last-good copy. Loading tells a missing file from an unreadable one and does not turn to that
 * copy by itself: the caller asks for it separately.
 */
#include "engine/Files.h"

#include <fstream>

#include "engine/SafeFile.h"

namespace eng {

namespace fs = std::filesystem;

Files::Files(fs::path bundleDir, fs::path documentsDir)
    : bundleDir_(std::move(bundleDir)), documentsDir_(std::move(documentsDir)) {}

std::string Files::bundlePath(const std::string& relPath) const { return (bundleDir_ / relPath).string(); }

std::optional<std::vector<std::string>> Files::readLines(const std::string& relPath) const {
    // Binary mode leaves line endings alone, so on a file with CRLF endings each line keeps its
    // '\r'.
    std::ifstream in(bundleDir_ / relPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    // Reaching the end is normal; only a real read error discards the lines gathered so far.
    if (in.bad()) return std::nullopt;
    return lines;
}

JsonLoad Files::loadJson(const std::string& name) const {
    // A link in the documents folder is not a save file: nothing is read (or written) through one.
    const SafeFile::Read read =
        SafeFile::read(documentsDir_ / name, kMaxJsonBytes, "a save file", SafeFile::Links::Refuse);
    if (read.missing) return {LoadStatus::Missing, nullptr, {}};
    if (!read.text) return {LoadStatus::Unreadable, nullptr, read.error};

    bool tooDeep = false;
    const nlohmann::json::parser_callback_t depthLimit = [&tooDeep](int depth, nlohmann::json::parse_event_t,
                                                                    nlohmann::json&) {
        if (depth > kMaxJsonDepth) tooDeep = true;
        return !tooDeep;  // once too deep, keep nothing more: the value is dropped anyway
    };
    // The final false makes bad input come back as a discarded value instead of an exception. An
    // empty file ends up there too.
    nlohmann::json value = nlohmann::json::parse(*read.text, depthLimit, false);
    // Tested before the discarded check, because the callback's refusal can itself leave a
    // discarded value, and the reason would then be wrong.
    if (tooDeep) return {LoadStatus::Unreadable, nullptr, "nested too deeply"};
    if (value.is_discarded()) return {LoadStatus::Unreadable, nullptr, "not valid JSON"};
    return {LoadStatus::Ok, std::move(value), {}};
}

JsonLoad Files::loadLastGood(const std::string& name) const { return loadJson(name + kLastGoodSuffix); }

bool Files::saveJson(const std::string& name, const nlohmann::json& value, std::string* error) {
    std::string why;
    const bool saved = save(name, value, why);
    if (!saved) {
        // Counts each failed save, whether or not the caller asked for the reason.
        ++failedSaves_;
        if (error) *error = why;
    }
    return saved;
}

bool Files::save(const std::string& name, const nlohmann::json& value, std::string& error) {
    std::string text;
    try {
        // Done before anything touches the disk, so a value that cannot be written out leaves the
        // existing file as it was.
        text = value.dump();
    } catch (const nlohmann::json::exception&) {
        error = "a text in it is not valid UTF-8";
        return false;
    }
    if (allowWrite && !allowWrite(name)) {
        error = "the write was refused";
        return false;
    }
    std::error_code ec;
    // The error code is only there to prevent an exception: if the folder is really unusable, the
    // replace below fails and gives the reason.
    fs::create_directories(documentsDir_, ec);
    if (!SafeFile::replace(documentsDir_, name, text, &error, beforeRename)) return false;
    // The copy a damaged file falls back on; the save itself has succeeded whatever becomes of it, so
    // the disk is not waited for twice.
    (void)SafeFile::replace(documentsDir_, name + kLastGoodSuffix, text, nullptr, nullptr,
                            SafeFile::Durability::Lazy);
    // Runs only after the main file has been replaced, and regardless of how the copy went.
    if (afterSave) afterSave(name);
    return true;
}

std::optional<std::string> Files::keepAside(const std::string& name) {
    return SafeFile::keepAside(documentsDir_, name);
}

}  // namespace eng
