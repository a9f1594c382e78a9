#include "engine/plugins/CollectorSender.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <random>

#include "CollectorHttp.h"
#include "EventQueue.h"
#include "Payload.h"

namespace eng {

namespace {
constexpr std::size_t kLongestEvent = 64 * 1024;  // a queued row longer than this is not one of ours

std::string describe(const CollectorHttp::Reply& reply) {
    if (reply.status == 0) return "no answer (" + reply.error + ")";
    return "answer " + std::to_string(reply.status);
}

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr std::size_t kLogTail = 64 * 1024;  // a kill leaves no more than a few events unqueued

// The lines at the end of the log after the last event the queue stored: those a kill caught between
// the log and the queue. None when the queue has never stored one or the log does not hold it.
std::vector<std::string> missedEvents(const std::string& tail, bool whole, const EventQueue::Last& last) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    if (!whole) at = tail.find('\n') == std::string::npos ? tail.size() : tail.find('\n') + 1;  // a cut line
    for (std::size_t end; (end = tail.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(tail.substr(at, end - at));
    if (last.event.empty()) return {};
    std::size_t i = lines.size();
    while (i > 0 && lines[i - 1] != last.event) --i;
    if (i == 0) return {};
    std::size_t first = i - 1;  // the run of that very text the queue's last event ends
    while (first > 0 && lines[first - 1] == last.event) --first;
    const auto run = static_cast<std::int64_t>(i - first);
    const std::size_t storedThrough = run >= last.repeats ? first + static_cast<std::size_t>(last.repeats) : i;
    return {lines.begin() + static_cast<std::ptrdiff_t>(storedThrough), lines.end()};
}

std::int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

CollectorSender::CollectorSender(Options options)
    : options_(std::move(options)), http_(std::make_unique<CollectorHttp>(options_.requestTimeout)) {
    while (!options_.endpoint.empty() && options_.endpoint.back() == '/') options_.endpoint.pop_back();
    options_.largestBatch = std::max<std::size_t>(options_.largestBatch, 1);
    batchSize_ = options_.largestBatch;
    std::random_device device;
    jitter_ = (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

CollectorSender::~CollectorSender() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        running_ = false;
        stopDeadline_ = Clock::now() + options_.exitWait;
    }
    // A request still waiting on the collector then gives up.
    http_->abortAt(stopDeadline_);
    storeWake_.notify_all();
    sendWake_.notify_all();
    if (storer_.joinable()) storer_.join();
    if (sender_.joinable()) sender_.join();
}

void CollectorSender::say(std::string line) {
    // Neither key ever reaches a console line, whatever a collector or a library put in the text.
    for (const std::string* hidden : {&gameKey_, &secret_}) {
        if (hidden->empty()) continue;
        for (std::size_t at = line.find(*hidden); at != std::string::npos; at = line.find(*hidden, at))
            line.replace(at, hidden->size(), "[hidden]");
    }
    if (options_.console) options_.console(line);
    else std::cerr << "snake: analytics: " << line << std::endl;
}

std::string CollectorSender::url(const char* call) const {
    return options_.endpoint + "/v2/" + gameKey_ + "/" + call;
}

void CollectorSender::start(const std::string& gameKey, const std::string& secret, const nlohmann::json& device) {
    if (sender_.joinable()) return;
    if (auto problem = CollectorAddress::keyProblem(gameKey, secret)) {
        say(*problem + "; nothing is sent");
        return;
    }
    if (auto problem = CollectorAddress::endpointProblem(options_.endpoint)) {
        say(*problem + "; nothing is sent");
        return;
    }
    gameKey_ = gameKey;
    secret_ = secret;
    device_ = device;
    if (!options_.logFile.empty()) {
        // Read before this run logs anything; one short read at start.
        std::ifstream log(options_.logFile, std::ios::binary | std::ios::ate);
        const std::streamoff size = log ? static_cast<std::streamoff>(log.tellg()) : 0;
        const std::streamoff from = std::max<std::streamoff>(0, size - static_cast<std::streamoff>(kLogTail));
        logTail_.resize(static_cast<std::size_t>(size - from));
        log.seekg(from);
        log.read(logTail_.data(), static_cast<std::streamsize>(logTail_.size()));
        logTail_.resize(static_cast<std::size_t>(std::max<std::streamsize>(log.gcount(), 0)));
        tailIsWhole_ = from == 0;
    }
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    storer_ = std::thread([this] { storeLoop(); });
    sender_ = std::thread([this] { sendLoop(); });
}

void CollectorSender::enqueue(const std::string& event) {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        fresh_.push_back(event);
        // Should the store be stuck, memory still holds no more than the queue would.
        if (fresh_.size() > options_.maxQueued) {
            fresh_.erase(fresh_.begin());
            ++droppedFresh_;
        }
    }
    storeWake_.notify_one();
}

void CollectorSender::flushNow() {
    {
        std::lock_guard lock(mutex_);
        flushWanted_ = true;
    }
    sendWake_.notify_one();
}

std::size_t CollectorSender::queued() {
    std::lock_guard lock(mutex_);
    return queued_;
}

// Called with `mutex_` held.
CollectorSender::Clock::time_point CollectorSender::nextWake() const {
    if (phase_ == Phase::Stopped || queued_ == 0) return Clock::time_point::max();
    if (failures_ > 0) return retryAt_;
    return queued_ >= options_.batchTrigger ? Clock::now() : nextBatchAt_;
}

void CollectorSender::storeLoop() {
    std::string problem;
    auto opened = EventQueue::open(options_.queueFile, problem);
    std::size_t waiting = 0;
    {
        std::lock_guard lock(queueMutex_);
        queue_ = std::move(opened);
        if (queue_) waiting = queue_->size();
    }
    if (!queue_) say("cannot open the queue " + options_.queueFile.string() + " (" + problem + "); nothing is sent this run");
    if (queue_) {
        const auto missed = missedEvents(logTail_, tailIsWhole_, queue_->last());
        logTail_.clear();
        if (!missed.empty()) {
            std::lock_guard tableLock(queueMutex_);
            queue_->add(missed, options_.maxQueued);
            waiting = queue_->size();
        }
    }
    {
        std::lock_guard lock(mutex_);
        queueOpened_ = true;
        queued_ = waiting;
    }
    sendWake_.notify_one();
    for (bool last = false; !last;) {
        std::vector<std::string> fresh;
        {
            std::unique_lock lock(mutex_);
            storeWake_.wait(lock, [this] { return !fresh_.empty() || stopping_; });
            fresh.swap(fresh_);
            last = stopping_;  // nothing is handed over once the app ends
        }
        if (fresh.empty() || !queue_) continue;
        bool tell = false;
        {
            // The count follows the table under the table's lock (always taken before `mutex_`).
            std::lock_guard tableLock(queueMutex_);
            const std::size_t dropped = queue_->add(fresh, options_.maxQueued);
            std::lock_guard lock(mutex_);
            queued_ = queue_->size();
            tell = (dropped > 0 || droppedFresh_ > 0) && !toldDropped_;
            toldDropped_ = toldDropped_ || tell;
        }
        if (tell) say("the queue holds the newest " + std::to_string(options_.maxQueued) + " events; older ones were dropped");
        sendWake_.notify_one();
    }
    {
        std::lock_guard lock(mutex_);
        storeDone_ = true;
    }
    sendWake_.notify_one();
}

void CollectorSender::sendLoop() {
    Clock::time_point deadline;
    {
        std::unique_lock lock(mutex_);
        sendWake_.wait(lock, [this] { return queueOpened_; });
    }
    if (!queue_) return;
    nextBatchAt_ = Clock::now();  // what an earlier run left goes at once
    for (;;) {
        bool flush = false;
        {
            std::unique_lock lock(mutex_);
            // Woken by a flush, the end, or a new event (which may bring the next batch nearer).
            while (!flushWanted_ && !storeDone_) {
                const auto at = nextWake();
                if (at == Clock::time_point::max()) {
                    sendWake_.wait(lock);
                    continue;
                }
                if (Clock::now() >= at) break;
                sendWake_.wait_until(lock, at);
            }
            flush = flushWanted_;
            flushWanted_ = false;
            if (storeDone_) {
                deadline = stopDeadline_;
                break;
            }
        }
        sendDue(flush);
    }
    // The app ends: one last go at the collector, back-off or not, until the deadline.
    if (phase_ == Phase::Stopped) return;
    while (queued() > 0 && Clock::now() < deadline) {
        if (phase_ == Phase::Init && !callInit()) break;
        if (sendBatch() != Outcome::Sent) break;
    }
}

void CollectorSender::sendDue(bool flush) {
    const std::size_t waiting = queued();
    if (phase_ == Phase::Stopped || waiting == 0) return;
    const auto now = Clock::now();
    const bool due =
        flush || (failures_ > 0 ? now >= retryAt_ : now >= nextBatchAt_ || waiting >= options_.batchTrigger);
    if (!due) return;
    nextBatchAt_ = now + options_.interval;
    if (phase_ == Phase::Init && !callInit()) return;
    // Drains the queue batch by batch while the collector takes them.
    while (queued() > 0 && sendBatch() == Outcome::Sent) {
    }
}

void CollectorSender::failed(const std::string& why) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            say(why + "; the events stay queued for the next run");
            return;
        }
    }
    ++failures_;
    const auto first = std::max<Ms::rep>(options_.firstRetry.count(), 1);
    Ms::rep delay = options_.longestRetry.count();
    if (failures_ < 40) delay = std::min(delay, first << (failures_ - 1));
    // Half the delay for sure, the other half at random: many players never come back all at once.
    const Ms wait{delay / 2 + static_cast<Ms::rep>(splitmix(jitter_) % static_cast<std::uint64_t>(delay / 2 + 1))};
    retryAt_ = Clock::now() + wait;
    say(why + "; the events stay queued, next try in " + std::to_string(wait.count()) + " ms");
}

bool CollectorSender::callInit() {
    const std::string body = device_.dump();
    const CollectorHttp::Reply reply = http_->post(url("init"), body, false, Payload::signature(body, secret_));
    if (reply.status == 200) {
        const auto answer = nlohmann::json::parse(reply.body, nullptr, false);
        if (answer.is_object() && answer.contains("enabled") && answer["enabled"] == false) {
            say("the collector says this game is not enabled; nothing is sent this run, the events stay queued");
            phase_ = Phase::Stopped;
            return false;
        }
        if (answer.is_object() && answer.contains("server_ts") && answer["server_ts"].is_number_integer())
            clockOffset_ = answer["server_ts"].get<std::int64_t>() - systemSeconds();
        phase_ = Phase::Sending;
        failures_ = 0;
        return true;
    }
    if (reply.status == 401 || reply.status == 400) {
        say("the collector refused the init call (" + describe(reply) +
            "): check the game key and secret; nothing is sent this run, the events stay queued");
        phase_ = Phase::Stopped;
        return false;
    }
    failed("init: " + describe(reply));
    return false;
}

CollectorSender::Outcome CollectorSender::sendBatch() {
    std::vector<EventQueue::Row> rows;
    {
        std::lock_guard tableLock(queueMutex_);
        rows = queue_->oldest(batchSize_);
        std::lock_guard lock(mutex_);
        queued_ = queue_->size();
    }
    if (rows.empty()) return Outcome::Empty;
    nlohmann::json sent = nlohmann::json::array();
    std::vector<std::int64_t> ids, broken;
    for (const auto& row : rows) {
        auto event = row.event.size() > kLongestEvent ? nlohmann::json() : nlohmann::json::parse(row.event, nullptr, false);
        if (!event.is_object()) {
            broken.push_back(row.id);
            continue;
        }
        // Times as the collector counts them.
        if (event.contains("client_ts") && event["client_ts"].is_number_integer())
            event["client_ts"] = event["client_ts"].get<std::int64_t>() + clockOffset_;
        sent.push_back(std::move(event));
        ids.push_back(row.id);
    }
    auto forget = [this](const std::vector<std::int64_t>& gone) {
        std::lock_guard tableLock(queueMutex_);
        queue_->remove(gone);
        std::lock_guard lock(mutex_);
        queued_ = queue_->size();
    };
    if (!broken.empty()) {
        say(std::to_string(broken.size()) + " queued entries were not events; dropped");
        forget(broken);
    }
    if (sent.empty()) return Outcome::Sent;

    const auto body = Payload::gzip(sent.dump());
    if (!body) {
        failed("cannot compress a batch");
        return Outcome::Retry;
    }
    const CollectorHttp::Reply reply = http_->post(url("events"), *body, true, Payload::signature(*body, secret_));
    switch (reply.status) {
    case 200:
        failures_ = 0;
        forget(ids);
        return Outcome::Sent;
    case 400: {
        // The collector took the valid events and lists the ones it refused; those are never sent again.
        const auto answer = nlohmann::json::parse(reply.body, nullptr, false);
        std::size_t refused = 0;
        std::string detail;
        if (answer.is_array()) {
            for (const auto& entry : answer) {
                if (!entry.is_object() || !entry.contains("event")) continue;
                ++refused;
                if (detail.size() < 300) {
                    const auto& event = entry["event"];
                    detail += std::string(detail.empty() ? "" : "; ") +
                              (event.is_object() ? event.value("category", "?") + " " + event.value("event_id", "")
                                                 : std::string("?")) +
                              (entry.contains("errors") ? " " + entry["errors"].dump() : "");
                }
            }
        }
        if (refused == 0) {
            say("the collector refused a batch of " + std::to_string(ids.size()) + " events as a whole (400); dropped");
        } else {
            if (detail.size() > 300) detail = detail.substr(0, 300) + "...";
            say("the collector refused " + std::to_string(refused) + " of " + std::to_string(ids.size()) +
                " events, dropped: " + detail);
        }
        failures_ = 0;
        forget(ids);
        return Outcome::Sent;
    }
    case 401:
        say("the collector refused the game key and secret (401); nothing more is sent this run, the events stay queued");
        phase_ = Phase::Stopped;
        return Outcome::Stop;
    case 413:
        if (ids.size() == 1) {
            say("an event is too large for the collector (413); dropped");
            forget(ids);
        } else {
            batchSize_ = std::max<std::size_t>(ids.size() / 2, 1);
        }
        return Outcome::Sent;
    default:
        failed("events: " + describe(reply));
        return Outcome::Retry;
    }
}

}  // namespace eng
