/*
 * Guards a data folder with flock on a file inside it. The lock belongs to the open descriptor and
 * not to the file's existence, so a lock file left from an earlier run does not block the next
 * one. Closing the descriptor gives the lock up.
 */
#include "platform/DataLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/PlainText.h"

DataLock::~DataLock() {
    if (fd_ >= 0) close(fd_);
}

std::optional<std::string> DataLock::take(const std::filesystem::path& folder) {
    const std::string shown = eng::plainText::printable(folder.string());
    // O_NOFOLLOW: a link planted under the lock's name is no lock file. Not inherited by children.
    const std::filesystem::path file = folder / kFileName;
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // Saved at once, because building the strings below may change errno.
        const int error = errno;
        const std::string named = eng::plainText::printable(file.string());
        // Something planted under the lock's name: the message names what to remove.
        if (error == ELOOP)
            return "cannot lock the data folder " + shown + ": " + named + " is a symbolic link, not a lock file; remove it";
        if (error == EISDIR)
            return "cannot lock the data folder " + shown + ": " + named + " is a folder, not a lock file; remove it";
        return "cannot lock the data folder " + shown + ": " + named + ": " + std::strerror(error);
    }
    // LOCK_NB makes a held lock fail at once instead of waiting for the other copy to end. A
    // second take of the same folder by this object is refused too, since it opens the file anew.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            return "the data folder " + shown + " is in use by another running copy of the game";
        }
        return "cannot lock the data folder " + shown + ": " + std::strerror(error);
    }
    // The former lock goes only once the new one is held, so a failed take leaves it in place.
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
    return std::nullopt;
}
