#include "engine/SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

namespace {

std::string reason(int error) { return std::strerror(error); }

void setError(std::string* out, std::string text) {
    if (out) *out = std::move(text);
}

// Every byte of `text` to `fd`, through short writes and interruptions.
bool writeAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::mutex watcherMutex;
SafeFile::Watcher watcher;

void report(SafeFile::Step step, const fs::path& file) {
    std::lock_guard lock(watcherMutex);
    if (watcher) watcher(step, file);
}

// Makes a rename durable. Best effort: some file systems cannot sync a folder, and the new file is
// complete and in place by then.
void syncFolder(const fs::path& dir, const fs::path& file) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    if (::fsync(fd) == 0) report(SafeFile::Step::FolderSynced, file);
    ::close(fd);
}

// Renames without replacing anything there; false with errno EEXIST when the name is taken.
bool renameNew(const fs::path& from, const fs::path& to) {
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;  // EINVAL: a file system without the flag
#endif
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// The one way a file is put in place: created new beside it, filled, synced, renamed over it.
bool putInPlace(const fs::path& dir, const std::string& name, const std::function<bool(int fd)>& fill,
                std::string* error, const std::function<bool(const fs::path& tmp)>& beforeRename,
                SafeFile::Durability durability) {
    const bool synced = durability == SafeFile::Durability::Synced;
    const fs::path file = dir / name;
    // mkstemps creates the file new and exclusively: never an existing name, never through a link.
    std::string pattern = (dir / (name + ".XXXXXX.tmp")).string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) {
        setError(error, "cannot create a temporary file beside " + name + ": " + reason(errno));
        return false;
    }
    report(SafeFile::Step::Created, file);
    const fs::path tmp = pattern;
    bool ok = fill(fd);
    int failure = ok ? 0 : errno;
    if (ok) report(SafeFile::Step::Written, file);
    if (ok && synced) {
        ok = ::fsync(fd) == 0;
        failure = ok ? 0 : errno;
        if (ok) report(SafeFile::Step::Synced, file);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    report(SafeFile::Step::Closed, file);
    if (!ok) {
        ::unlink(tmp.c_str());
        setError(error, "cannot write " + name + ": " + reason(failure));
        return false;
    }
    // The old file is untouched until the rename, which replaces it in one step.
    if (beforeRename && !beforeRename(tmp)) {
        setError(error, "stopped before the rename");
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        failure = errno;
        ::unlink(tmp.c_str());
        setError(error, "cannot put " + name + " in place: " + reason(failure));
        return false;
    }
    report(SafeFile::Step::Renamed, file);
    if (synced) syncFolder(dir, file);
    return true;
}

}  // namespace

bool SafeFile::append(int fd, std::string_view text) { return writeAll(fd, text); }

void SafeFile::watch(Watcher w) {
    std::lock_guard lock(watcherMutex);
    watcher = std::move(w);
}

std::string SafeFile::describeBytes(std::uintmax_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

SafeFile::Read SafeFile::read(const fs::path& file, std::uintmax_t maxBytes, const std::string& kind, Links links) {
    Read result;
    const std::string tooLarge = "larger than " + describeBytes(maxBytes) + ", the limit for " + kind;
    // Non-blocking, so that opening a FIFO returns at once; it is refused below.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    if (links == Links::Refuse) flags |= O_NOFOLLOW;
    const int fd = ::open(file.c_str(), flags);
    if (fd < 0) {
        result.missing = errno == ENOENT || errno == ENOTDIR;  // no such file, or no such folder
        result.error = errno == ELOOP ? "a symbolic link, not a regular file" : reason(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.error = "not a regular file";
        ::close(fd);
        return result;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        result.error = tooLarge;
        ::close(fd);
        return result;
    }
    // Read at most one byte past the limit, in case the file grew since it was measured.
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t have = 0;
    while (true) {
        if (have == text.size()) {
            if (have > maxBytes) break;
            text.resize(std::min<std::uintmax_t>(maxBytes + 1, have + 4096));
        }
        const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.error = reason(errno);
            ::close(fd);
            return result;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (have > maxBytes) {
        result.error = tooLarge;
        return result;
    }
    text.resize(have);
    result.text = std::move(text);
    return result;
}

SafeFile::Read SafeFile::read(std::istream& in, std::uintmax_t maxBytes, const std::string& kind) {
    Read result;
    std::string text;
    std::vector<char> buffer(65536);
    while (in && text.size() <= maxBytes) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (text.size() > maxBytes) {
        result.error = "larger than " + describeBytes(maxBytes) + ", the limit for " + kind;
    } else if (in.bad()) {
        result.error = "read error";
    } else {
        result.text = std::move(text);
    }
    return result;
}

bool SafeFile::replace(const fs::path& dir, const std::string& name, const std::string& text, std::string* error,
                       const std::function<bool(const fs::path& tmp)>& beforeRename, Durability durability) {
    return putInPlace(dir, name, [&](int fd) { return writeAll(fd, text); }, error, beforeRename, durability);
}

bool SafeFile::replaceWith(const fs::path& dir, const std::string& name, const std::function<bool(int fd)>& fill,
                           std::string* error, Durability durability) {
    return putInPlace(dir, name, fill, error, nullptr, durability);
}

bool SafeFile::write(const fs::path& file, const std::string& text, std::string* error) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        setError(error, reason(errno));
        return false;
    }
    bool ok = writeAll(fd, text);
    int failure = ok ? 0 : errno;
    struct stat st {};
    // Only a regular file can be synced; a pipe or a terminal has nothing to wait for.
    if (ok && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(fd) != 0) {
        ok = false;
        failure = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        failure = errno;
    }
    if (!ok) setError(error, reason(failure));
    return ok;
}

std::optional<std::string> SafeFile::keepAside(const fs::path& dir, const std::string& name) {
    for (int n = 1; n <= 1000; ++n) {
        const std::string aside = name + ".bad" + std::to_string(n);
        if (renameNew(dir / name, dir / aside)) return aside;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace eng
