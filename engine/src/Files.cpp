#include "engine/Files.h"

#include <cstdio>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

Files::Files(fs::path bundleDir, fs::path documentsDir)
    : bundleDir_(std::move(bundleDir)), documentsDir_(std::move(documentsDir)) {}

std::string Files::bundlePath(const std::string& relPath) const { return (bundleDir_ / relPath).string(); }

std::optional<std::vector<std::string>> Files::readLines(const std::string& relPath) const {
    std::ifstream in(bundleDir_ / relPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    if (in.bad()) return std::nullopt;
    return lines;
}

JsonLoad Files::loadJson(const std::string& name) const {
    const fs::path path = documentsDir_ / name;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return {LoadStatus::Missing, nullptr, {}};
    if (ec) return {LoadStatus::Unreadable, nullptr, ec.message()};
    if (!fs::is_regular_file(st)) return {LoadStatus::Unreadable, nullptr, "not a regular file"};
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return {LoadStatus::Unreadable, nullptr, ec.message()};
    if (size > kMaxJsonBytes) return {LoadStatus::Unreadable, nullptr, "larger than 1 MiB"};

    std::ifstream in(path, std::ios::binary);
    if (!in) return {LoadStatus::Unreadable, nullptr, "cannot open"};
    // Read at most one byte past the limit, in case the file grew since it was measured.
    std::string text(static_cast<std::size_t>(kMaxJsonBytes) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return {LoadStatus::Unreadable, nullptr, "read error"};
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxJsonBytes) return {LoadStatus::Unreadable, nullptr, "larger than 1 MiB"};

    bool tooDeep = false;
    const nlohmann::json::parser_callback_t depthLimit = [&tooDeep](int depth, nlohmann::json::parse_event_t,
                                                                    nlohmann::json&) {
        if (depth > kMaxJsonDepth) tooDeep = true;
        return !tooDeep;  // once too deep, keep nothing more: the value is dropped anyway
    };
    nlohmann::json value = nlohmann::json::parse(text, depthLimit, false);
    if (tooDeep) return {LoadStatus::Unreadable, nullptr, "nested too deeply"};
    if (value.is_discarded()) return {LoadStatus::Unreadable, nullptr, "not valid JSON"};
    return {LoadStatus::Ok, std::move(value), {}};
}

namespace {

// Writes the whole text and forces it to the disk; false on any failure.
bool writeDurably(const fs::path& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// Makes the rename itself durable. Best effort: some file systems cannot sync a directory, and the new
// file is already complete and in place by then.
void syncDirectory(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

bool Files::saveJson(const std::string& name, const nlohmann::json& value) {
    std::string text;
    try {
        text = value.dump();
    } catch (const nlohmann::json::exception&) {
        return false;  // e.g. a string that is not valid UTF-8
    }
    if (allowWrite && !allowWrite(name)) return false;
    std::error_code ec;
    fs::create_directories(documentsDir_, ec);
    const fs::path path = documentsDir_ / name;
    const fs::path tmp = documentsDir_ / (name + ".tmp");
    if (!writeDurably(tmp, text)) {
        fs::remove(tmp, ec);
        return false;
    }
    // The old file is untouched until the rename, which replaces it in one step.
    if (beforeRename && !beforeRename(tmp)) return false;
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    syncDirectory(documentsDir_);
    if (afterSave) afterSave(name);
    return true;
}

bool Files::keepAside(const std::string& name) {
    std::error_code ec;
    fs::rename(documentsDir_ / name, documentsDir_ / (name + ".bad"), ec);  // replaces an older .bad
    return !ec;
}

}  // namespace eng
