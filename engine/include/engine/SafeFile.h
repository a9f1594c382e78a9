#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Reading and writing files that may be hostile or may sit on a failing disk: only regular files are
// read (a FIFO or a device never blocks the start), each with a size limit; writes never go through an
// existing name or a symbolic link, and every step of a write is checked.
class SafeFile {
public:
    struct Read {
        std::optional<std::string> text;  // the whole file, when it could be read
        std::string error;                // why not: "not a regular file", "larger than 1 MiB (...)", ...
        bool missing = false;             // there is no such file
    };
    enum class Links { Follow, Refuse };

    // The whole of a regular file of at most `maxBytes`; `kind` names the limit in the error
    // ("larger than 64 MiB, the limit for a recording"). With Links::Refuse a symbolic link is no file.
    static Read read(const std::filesystem::path& file, std::uintmax_t maxBytes, const std::string& kind,
                     Links links = Links::Follow);
    // All of a stream (standard input), up to `maxBytes`.
    static Read read(std::istream& in, std::uintmax_t maxBytes, const std::string& kind);

    // Puts `text` in place as `dir/name`: a new temporary file created exclusively beside it, written,
    // synced and renamed over the old one (a symbolic link of that name is replaced, never followed).
    // `beforeRename`, when given, may stop it just before the rename. The reason is in `error` on failure.
    // Durability::Lazy leaves the syncing to the system (a spare copy, not worth waiting for the disk).
    enum class Durability { Synced, Lazy };
    static bool replace(const std::filesystem::path& dir, const std::string& name, const std::string& text,
                        std::string* error = nullptr,
                        const std::function<bool(const std::filesystem::path& tmp)>& beforeRename = nullptr,
                        Durability durability = Durability::Synced);
    // As replace, with the contents put into the new file's descriptor by `fill` (through append), for
    // contents too large to hold in memory at once; `fill` returns false (errno set) when it fails.
    static bool replaceWith(const std::filesystem::path& dir, const std::string& name,
                            const std::function<bool(int fd)>& fill, std::string* error = nullptr,
                            Durability durability = Durability::Synced);
    // Writes `text` to a file someone named (a dump, a picture, a device such as /dev/stdout), checking
    // every write and, for a regular file, that it reached the disk.
    static bool write(const std::filesystem::path& file, const std::string& text, std::string* error = nullptr);
    // Every byte of `text` to the open file `fd`, through short writes; false (errno set) on failure.
    static bool append(int fd, std::string_view text);
    // Moves `dir/name` aside to the first free "name.badN" (N = 1, 2, ...), never over an older one.
    // The new name, or nullopt when it could not be moved.
    static std::optional<std::string> keepAside(const std::filesystem::path& dir, const std::string& name);

    // The steps of a replace as they reach the system, for the tests that check their order: whether a
    // file was synced before its rename, and its folder after, cannot be seen from outside (the kernel
    // keeps what was written either way). `file` is the one being put in place.
    enum class Step { Created, Written, Synced, Closed, Renamed, FolderSynced };
    using Watcher = std::function<void(Step step, const std::filesystem::path& file)>;
    // Every later step of every replace goes to `watcher` (from whichever thread writes), until
    // another watcher, or none, is set.
    static void watch(Watcher watcher);

    // "1 MiB", "64 KiB", "300 bytes".
    static std::string describeBytes(std::uintmax_t bytes);
};

}  // namespace eng
