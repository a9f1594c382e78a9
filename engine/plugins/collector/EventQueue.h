#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace eng {

// The sender's persistent queue of events, a SQLite table in the documents folder: an event is in it
// from before it is first sent until the collector has taken it, so a kill at any moment loses nothing.
// Used from one thread only.
class EventQueue {
public:
    struct Row {
        std::int64_t id = 0;
        std::string event;
    };
    // The last event ever stored, and how many times in a row that very text was stored.
    struct Last {
        std::string event;
        std::int64_t repeats = 0;
    };
    // Null, with the reason, when the file cannot be opened (it is never opened through a link).
    static std::unique_ptr<EventQueue> open(const std::filesystem::path& file, std::string& problem);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Stores the events in one transaction and keeps the newest `cap`; returns how many old ones went.
    std::size_t add(const std::vector<std::string>& events, std::size_t cap);
    std::vector<Row> oldest(std::size_t count);
    void remove(const std::vector<std::int64_t>& ids);
    std::size_t size();
    const Last& last() const { return last_; }
    const std::string& lastError() const { return lastError_; }

private:
    explicit EventQueue(sqlite3* db) : db_(db) {}
    bool exec(const char* sql);

    sqlite3* db_;
    std::string lastError_;
    Last last_;
};

}  // namespace eng
