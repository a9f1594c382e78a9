#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace eng {

// The local record of analytics events, "analytics.jsonl": one JSON object a line, the newest kept.
// An append is one write to the end of the file, whatever the file holds; once it holds `keep` lines
// and `slack` more, the oldest are cut away in one go, so the cost of a trim is shared by `slack`
// appends. A line that a kill left half-written is cut off when the log is opened, so the next event
// starts a line of its own. The file is never opened through a symbolic link.
class AnalyticsLog {
public:
    // `appName` begins its console line ("snake: analytics log ...").
    AnalyticsLog(std::filesystem::path file, std::size_t keep, std::size_t slack, std::string appName = "app");
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // Adds one line (without its newline). False when the log cannot be written; the game goes on.
    bool append(const std::string& line);
    // Lines in the file now, counted once at opening and kept up to date.
    std::size_t lines() const { return lines_; }

private:
    bool open();
    void repairLastLine(long long size);
    void trim();
    // Where the newest `count` lines begin in a file of `size` bytes that ends with a newline.
    long long startOfNewest(std::size_t count, long long size);

    std::filesystem::path file_;
    std::string appName_;
    std::size_t keep_, slack_;
    int fd_ = -1;
    bool failed_ = false;  // told once, then the log stays closed for the run
    std::size_t lines_ = 0;
};

}  // namespace eng
