#pragma once

#include <filesystem>
#include <optional>
#include <string>

// One running game owns a data folder: two copies saving into the same files would each overwrite the
// other's progress. The lock is an advisory lock on a file in the folder, held until the process ends
// (the system lets it go even when the process is killed).
class DataLock {
public:
    static constexpr const char* kFileName = "snake.lock";

    DataLock() = default;
    ~DataLock();
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    // Takes the lock of `folder`; the one line to show when it cannot be had (another copy holds it,
    // or the lock file cannot be made), naming the folder, and the lock file when that is at fault.
    std::optional<std::string> take(const std::filesystem::path& folder);

private:
    int fd_ = -1;
};
