#include "engine/plugins/AnalyticsLog.h"

#include "engine/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
// No event line comes near this; a last line without its newline that runs longer is not ours.
constexpr long long kLongestLine = 64 * 1024;
// A log larger than this is cut to its newest lines at once instead of being counted through.
constexpr long long kLargestCounted = 64LL * 1024 * 1024;

ssize_t readAt(int fd, char* into, std::size_t size, long long at) {
    ssize_t got;
    do got = ::pread(fd, into, size, static_cast<off_t>(at));
    while (got < 0 && errno == EINTR);
    return got;
}
}  // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path file, std::size_t keep, std::size_t slack, std::string appName)
    : file_(std::move(file)), appName_(std::move(appName)), keep_(std::max<std::size_t>(keep, 1)), slack_(std::max<std::size_t>(slack, 1)) {}

AnalyticsLog::~AnalyticsLog() {
    if (fd_ >= 0) ::close(fd_);
}

bool AnalyticsLog::open() {
    if (fd_ >= 0) return true;
    if (failed_) return false;
    fd_ = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    struct stat info {};
    if (fd_ >= 0 && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd_);
        fd_ = -1;
        errno = EINVAL;
    }
    if (fd_ < 0) {
        failed_ = true;
        std::fprintf(stderr, "%s: analytics log %s: %s; events are not logged this run\n", appName_.c_str(), file_.c_str(),
                     std::strerror(errno));
        return false;
    }
    repairLastLine(info.st_size);
    if (::fstat(fd_, &info) != 0) return false;
    if (info.st_size > kLargestCounted) {
        lines_ = keep_ + slack_;  // more than enough: cut it now
        trim();
        return fd_ >= 0;
    }
    std::vector<char> buffer(kChunk);
    lines_ = 0;
    for (long long at = 0; at < info.st_size;) {
        const ssize_t got = readAt(fd_, buffer.data(), buffer.size(), at);
        if (got <= 0) break;
        lines_ += static_cast<std::size_t>(std::count(buffer.data(), buffer.data() + got, '\n'));
        at += got;
    }
    if (lines_ >= keep_ + slack_) trim();
    return fd_ >= 0;
}

void AnalyticsLog::repairLastLine(long long size) {
    if (size == 0) return;
    char last = '\n';
    if (readAt(fd_, &last, 1, size - 1) != 1 || last == '\n') return;
    // A kill in the middle of an append: the piece after the last newline is cut away.
    const long long from = std::max(0LL, size - kLongestLine);
    std::vector<char> tail(static_cast<std::size_t>(size - from));
    const ssize_t got = readAt(fd_, tail.data(), tail.size(), from);
    long long cut = 0;
    if (got > 0) {
        for (ssize_t i = got - 1; i >= 0; --i) {
            if (tail[static_cast<std::size_t>(i)] == '\n') {
                cut = from + i + 1;
                break;
            }
        }
    }
    if (::ftruncate(fd_, static_cast<off_t>(cut)) != 0) {
        // Cannot cut: at least the next event must not be glued to the broken line.
        SafeFile::append(fd_, "\n");
    }
}

long long AnalyticsLog::startOfNewest(std::size_t count, long long size) {
    // Walks back from the end: the newline that ends the line before the newest `count` lines.
    std::vector<char> buffer(kChunk);
    std::size_t seen = 0;
    for (long long end = size; end > 0;) {
        const long long from = std::max(0LL, end - static_cast<long long>(kChunk));
        const ssize_t got = readAt(fd_, buffer.data(), static_cast<std::size_t>(end - from), from);
        if (got <= 0) return 0;
        for (ssize_t i = got - 1; i >= 0; --i) {
            if (buffer[static_cast<std::size_t>(i)] != '\n') continue;
            if (seen++ == count) return from + i + 1;  // the first newline is the last line's own
        }
        end = from;
    }
    return 0;
}

void AnalyticsLog::trim() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) return;
    const long long start = startOfNewest(keep_, info.st_size);
    const auto copyNewest = [&](int out) {
        std::vector<char> buffer(kChunk);
        for (long long at = start; at < info.st_size;) {
            const ssize_t got = readAt(fd_, buffer.data(), buffer.size(), at);
            if (got <= 0 || !SafeFile::append(out, std::string_view(buffer.data(), static_cast<std::size_t>(got))))
                return false;
            at += got;
        }
        return true;
    };
    // Put in place as a save is (a link of the log's name replaced, never followed); on failure the log
    // grows on and the next trim tries again.
    if (!SafeFile::replaceWith(file_.parent_path(), file_.filename().string(), copyNewest)) return;
    ::close(fd_);
    fd_ = ::open(file_.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    lines_ = std::min(lines_, keep_);
    if (fd_ < 0) failed_ = true;
}

bool AnalyticsLog::append(const std::string& line) {
    if (!open()) return false;
    std::string whole = line;
    whole += '\n';
    // One write: an event line lands whole or, when the app dies inside it, is cut at the next start.
    if (!SafeFile::append(fd_, whole)) {
        // A full disk or a file-size limit: said once, as when the log cannot be opened.
        std::fprintf(stderr, "%s: analytics log %s: %s; events are not logged from here on\n", appName_.c_str(),
                     file_.c_str(), std::strerror(errno));
        ::close(fd_);
        fd_ = -1;
        failed_ = true;
        return false;
    }
    if (++lines_ >= keep_ + slack_) trim();
    return true;
}

}  // namespace eng
