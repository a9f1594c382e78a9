/*
 * Keeps events in a SQLite file, with a record of the latest event and its run length beside them.
 * Opening is a chain of tests (open, set up tables, check pages, try a write) and a queue is
 * handed out only when all of them pass. Adding and removing each run in one transaction, so a
 * failure leaves the rows as they were. Failing writes leave their reason in one shared string,
 * which has to be read before a later failure replaces it.
 */
#include "EventQueue.h"

#include <string>

#include <sqlite3.h>

namespace eng {

namespace {
// A statement that finalizes itself.
class Statement {
public:
    // When preparing fails the pointer stays null, which the bool operator reports. Finalizing
    // null does nothing, so the destructor needs no test.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }
    explicit operator bool() const { return statement_ != nullptr; }

private:
    sqlite3_stmt* statement_ = nullptr;
};
}  // namespace

namespace {
// Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT.
bool isDamage(int code) { return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT; }
}  // namespace

std::unique_ptr<EventQueue> EventQueue::open(const std::filesystem::path& file, std::string& problem, bool& damaged) {
    damaged = false;
    sqlite3* db = nullptr;
    // NOMUTEX leaves out the connection's own lock, which is why a queue has to stay on one
    // thread.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when opening fails, unless it could not allocate one.
        // The message is read from that handle, so it is copied before the close.
        problem = db ? sqlite3_errmsg(db) : "out of memory";
        damaged = db && isDamage(sqlite3_extended_errcode(db));
        sqlite3_close(db);
        return nullptr;
    }
    // From here the queue owns the connection, and each early return closes it through the
    // destructor. Statements below are declared later and so finalized earlier, as sqlite3_close
    // refuses a connection that still has some.
    std::unique_ptr<EventQueue> queue(new EventQueue(db));
    // A lock held elsewhere is waited for up to a second before a call gives up as busy.
    sqlite3_busy_timeout(db, 1000);
    // Write-ahead logging: a kill of the process never loses a committed event.
    if (!queue->exec("PRAGMA journal_mode=WAL") || !queue->exec("PRAGMA synchronous=NORMAL") ||
        !queue->exec("CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, event TEXT NOT NULL)") ||
        !queue->exec("CREATE TABLE IF NOT EXISTS last (id INTEGER PRIMARY KEY CHECK (id = 1), event TEXT NOT NULL, "
                     "repeats INTEGER NOT NULL)")) {
        problem = queue->lastError_;
        damaged = isDamage(sqlite3_extended_errcode(db));
        return nullptr;
    }
    {
        // A file cut short opens as a database and fails page by page later: looked at once, here.
        Statement check(db, "PRAGMA quick_check(1)");
        // A sound file gives one row, "ok"; otherwise the row describes the first problem found,
        // the argument 1 limiting it to one.
        const int step = check ? sqlite3_step(check.get()) : sqlite3_errcode(db);
        const auto* verdict = step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0)) : nullptr;
        if (!verdict || std::string(verdict) != "ok") {
            problem = verdict ? verdict : sqlite3_errmsg(db);
            // A verdict other than "ok" is damage by itself. Without a verdict the error code
            // decides, so a busy file is not called damaged.
            damaged = verdict != nullptr || isDamage(sqlite3_extended_errcode(db));
            return nullptr;
        }
    }
    // A write that changes nothing, rolled back: a read-only file or another process's lock shows here,
    // before anything is sent.
    if (!queue->exec("BEGIN IMMEDIATE") || !queue->exec("DELETE FROM events WHERE id < 0")) {
        // Taken before the rollback: if BEGIN was what failed, ROLLBACK has no transaction to end
        // and puts its own error in lastError_.
        problem = queue->lastError_;
        queue->exec("ROLLBACK");
        return nullptr;
    }
    queue->exec("ROLLBACK");
    Statement last(db, "SELECT event, repeats FROM last WHERE id = 1");
    if (last && sqlite3_step(last.get()) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(last.get(), 0));
        queue->last_ = {text ? text : "", sqlite3_column_int64(last.get(), 1)};
    }
    return queue;
}

EventQueue::~EventQueue() { sqlite3_close(db_); }

// A success leaves lastError_ alone, so it may still hold an older failure.
bool EventQueue::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    lastError_ = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

std::optional<std::size_t> EventQueue::add(const std::vector<std::string>& events, std::size_t cap) {
    if (!exec("BEGIN IMMEDIATE")) return std::nullopt;
    {
        Statement insert(db_, "INSERT INTO events (event) VALUES (?)");
        bool stored = static_cast<bool>(insert);
        for (const std::string& event : events) {
            if (!stored) break;
            // SQLITE_TRANSIENT makes SQLite copy the text during the call.
            sqlite3_bind_text(insert.get(), 1, event.data(), static_cast<int>(event.size()), SQLITE_TRANSIENT);
            stored = sqlite3_step(insert.get()) == SQLITE_DONE;
            // A stepped statement has to be reset before it can be bound and run for the next
            // event.
            sqlite3_reset(insert.get());
        }
        if (!stored) {
            lastError_ = sqlite3_errmsg(db_);
            // Some errors, a full disk for one, can end the transaction by themselves. ROLLBACK
            // then fails and overwrites lastError_, so the first reason is put back afterwards.
            const std::string why = lastError_;
            exec("ROLLBACK");
            lastError_ = why;
            return std::nullopt;
        }
    }
    // Counted on a copy, so a batch that is rolled back does not change last_. With A stored twice
    // before, the batch A, B, B goes through A 3 and B 1 to B 2.
    Last last = last_;
    for (const std::string& event : events) {
        if (event == last.event) ++last.repeats;
        else last = {event, 1};
    }
    {
        Statement remember(db_, "INSERT OR REPLACE INTO last (id, event, repeats) VALUES (1, ?, ?)");
        if (remember) {
            sqlite3_bind_text(remember.get(), 1, last.event.data(), static_cast<int>(last.event.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(remember.get(), 2, last.repeats);
            sqlite3_step(remember.get());
        }
    }
    std::size_t dropped = 0;
    {
        // With ids 1 to 5 and a cap of 3, OFFSET 3 lands on id 2, and rows 1 and 2 go. With no
        // more rows than the cap the subquery is NULL and nothing is deleted. A batch larger than
        // the cap loses its own first events too.
        Statement trim(db_, "DELETE FROM events WHERE id <= (SELECT id FROM events ORDER BY id DESC LIMIT 1 OFFSET ?)");
        if (trim) {
            sqlite3_bind_int64(trim.get(), 1, static_cast<sqlite3_int64>(cap));
            if (sqlite3_step(trim.get()) == SQLITE_DONE) dropped = static_cast<std::size_t>(sqlite3_changes(db_));
        }
    }
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
    if (!exec("COMMIT")) {
        const std::string why = lastError_;
        exec("ROLLBACK");
        lastError_ = why;
        return std::nullopt;
    }
    last_ = std::move(last);
    return dropped;
}

// Pass the last id received as `after` to read on from there. A read error ends the list early, so
// an empty result can also mean a failed query.
std::vector<EventQueue::Row> EventQueue::oldest(std::size_t count, std::int64_t after) {
    std::vector<Row> rows;
    Statement select(db_, "SELECT id, event FROM events WHERE id > ? ORDER BY id LIMIT ?");
    if (!select) return rows;
    sqlite3_bind_int64(select.get(), 1, after);
    sqlite3_bind_int64(select.get(), 2, static_cast<sqlite3_int64>(count));
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 1));
        rows.push_back({sqlite3_column_int64(select.get(), 0),
                        text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 1)))
                             : std::string()});
    }
    return rows;
}

// Removes all the ids or none. An id that is no longer in the table deletes no row and still
// counts as success.
bool EventQueue::remove(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return true;
    if (!exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    {
        Statement erase(db_, "DELETE FROM events WHERE id = ?");
        ok = static_cast<bool>(erase);
        if (!ok) lastError_ = sqlite3_errmsg(db_);
        for (const std::int64_t id : ids) {
            if (!ok) break;
            sqlite3_bind_int64(erase.get(), 1, id);
            if (sqlite3_step(erase.get()) != SQLITE_DONE) {
                lastError_ = sqlite3_errmsg(db_);
                ok = false;
            }
            sqlite3_reset(erase.get());
        }
    }
    if (ok && exec("COMMIT")) return true;
    const std::string why = lastError_;
    exec("ROLLBACK");
    lastError_ = why;
    return false;
}

std::int64_t EventQueue::newestId() {
    // AUTOINCREMENT keeps the largest id ever given out, removed rows' included.
    Statement newest(db_, "SELECT seq FROM sqlite_sequence WHERE name = 'events'");
    // The table has no row for events until the first insert, hence 0; a failed query gives 0 as
    // well.
    if (!newest || sqlite3_step(newest.get()) != SQLITE_ROW) return 0;
    return sqlite3_column_int64(newest.get(), 0);
}

// Also 0 when the count cannot be read.
std::size_t EventQueue::size() {
    Statement count(db_, "SELECT COUNT(*) FROM events");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) return 0;
    return static_cast<std::size_t>(sqlite3_column_int64(count.get(), 0));
}

}  // namespace eng
