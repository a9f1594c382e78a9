#pragma once

// What no kill can show, seen from inside: the steps each replace of a file takes to the disk
// (SafeFile's watcher), recorded while one of these lives, one list of steps for each write.
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/SafeFile.h"

class WriteSteps {
public:
    using Steps = std::vector<std::string>;
    // A write that lasts: the new file reaches the disk before its name moves, and the folder after it.
    static inline const Steps kSynced{"created", "written", "synced", "closed", "renamed", "folder synced"};
    // A spare copy, its syncing left to the system.
    static inline const Steps kLazy{"created", "written", "closed", "renamed"};

    WriteSteps() {
        eng::SafeFile::watch([this](eng::SafeFile::Step step, const std::filesystem::path& file) {
            std::lock_guard lock(mutex_);
            Steps& to = steps_[file.filename().string()];
            if (step == eng::SafeFile::Step::Created) to.push_back(kWriteStarts);
            to.push_back(name(step));
        });
    }
    ~WriteSteps() { eng::SafeFile::watch(nullptr); }
    WriteSteps(const WriteSteps&) = delete;
    WriteSteps& operator=(const WriteSteps&) = delete;

    // Each write of the file `name` (of any folder), in order.
    std::vector<Steps> writesOf(const std::string& file) {
        std::lock_guard lock(mutex_);
        std::vector<Steps> writes;
        for (const std::string& step : steps_[file]) {
            if (step == kWriteStarts) writes.emplace_back();
            else if (!writes.empty()) writes.back().push_back(step);
        }
        return writes;
    }

private:
    static inline const std::string kWriteStarts = "|";
    static std::string name(eng::SafeFile::Step step) {
        switch (step) {
        case eng::SafeFile::Step::Created: return "created";
        case eng::SafeFile::Step::Written: return "written";
        case eng::SafeFile::Step::Synced: return "synced";
        case eng::SafeFile::Step::Closed: return "closed";
        case eng::SafeFile::Step::Renamed: return "renamed";
        case eng::SafeFile::Step::FolderSynced: return "folder synced";
        }
        return "?";
    }

    std::mutex mutex_;
    std::map<std::string, Steps> steps_;
};
