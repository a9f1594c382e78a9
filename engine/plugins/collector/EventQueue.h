#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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
    // Null, with the reason, when the file cannot be opened (it is never opened through a link) or
    // cannot be written (read-only, locked by another process): a queue that could not let go of what
    // it sent would send it again at every start. `damaged` tells a file that is no sound queue (random
    // bytes, cut short) from one that is busy or out of reach.
    static std::unique_ptr<EventQueue> open(const std::filesystem::path& file, std::string& problem, bool& damaged);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Stores the events in one transaction and keeps the newest `cap`; returns how many old ones went,
    // or null, with the reason in lastError(), when none could be stored.
    std::optional<std::size_t> add(const std::vector<std::string>& events, std::size_t cap);
    // The oldest `count` events stored after row `after`.
    std::vector<Row> oldest(std::size_t count, std::int64_t after = 0);
    // False, with the reason in lastError(), when they could not be removed.
    bool remove(const std::vector<std::int64_t>& ids);
    // The id of the newest event ever stored (ids only grow), 0 for none.
    std::int64_t newestId();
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
