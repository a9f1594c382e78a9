#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

// How loading a save file went.
enum class LoadStatus { Missing, Unreadable, Ok };

struct JsonLoad {
    LoadStatus status = LoadStatus::Missing;
    nlohmann::json value;  // the JSON value when status is Ok
    std::string error;     // why it could not be read, when Unreadable
};

// The app bundle (read-only: Res/, Fonts/) and the documents folder (save files).
class Files {
public:
    static constexpr std::uintmax_t kMaxJsonBytes = 1 << 20;  // larger save files are not parsed
    // Deeper save files are not used: writing or comparing a value recurses once per level, and a
    // megabyte of "[" would run out of stack. The game's own files are three levels deep.
    static constexpr int kMaxJsonDepth = 64;

    Files(std::filesystem::path bundleDir, std::filesystem::path documentsDir);

    const std::filesystem::path& bundleDir() const { return bundleDir_; }
    const std::filesystem::path& documentsDir() const { return documentsDir_; }
    std::string bundlePath(const std::string& relPath) const;  // absolute path of a bundle file

    // The lines of a bundle text file (line ends "\n" removed; a trailing "\r" is kept for the reader
    // to handle); nullopt when it cannot be opened.
    std::optional<std::vector<std::string>> readLines(const std::string& relPath) const;

    // A save file of the documents folder: missing, unreadable (not valid JSON, over 1 MiB, nested
    // deeper than kMaxJsonDepth, not a regular file, a symbolic link, an I/O error) or a JSON value.
    JsonLoad loadJson(const std::string& name) const;
    // Writes a new temporary file, syncs it and renames it over the old one, then keeps the same text
    // as the file's last good copy (name + ".bak"). Returns false on any failure, leaving the old file
    // as it was, with the reason in `error` ("cannot write gamefile.json: No space left on device").
    bool saveJson(const std::string& name, const nlohmann::json& value, std::string* error = nullptr);
    // How many saves have failed since the start: a run that lost a save must not end as a success.
    int failedSaves() const { return failedSaves_; }
    // The last good copy of a save file, for when the file itself is unreadable.
    JsonLoad loadLastGood(const std::string& name) const;
    // Renames an unreadable save file aside, to the first free name + ".badN", so neither a fresh default
    // nor a later bad load overwrites it. The new name, or nullopt when it could not be moved.
    std::optional<std::string> keepAside(const std::string& name);

    static constexpr const char* kLastGoodSuffix = ".bak";

    // Test hook: called between writing the temporary file and the rename; returning false makes the
    // save fail there, as if the app had died before the rename.
    std::function<bool(const std::filesystem::path& tmp)> beforeRename;
    // Test hook: called before a save writes anything; returning false makes the save of that file fail
    // there, as on a full disk or a read-only folder.
    std::function<bool(const std::string& name)> allowWrite;
    // Test hook: called after a save of the file `name` has been put in place.
    std::function<void(const std::string& name)> afterSave;

private:
    bool save(const std::string& name, const nlohmann::json& value, std::string& error);

    std::filesystem::path bundleDir_;
    std::filesystem::path documentsDir_;
    int failedSaves_ = 0;
};

}  // namespace eng
