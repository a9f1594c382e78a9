#include "engine/plugins/CollectorSender.h"

#include <algorithm>
#include <iostream>
#include <random>

#include "BackOff.h"
#include "CollectorHttp.h"
#include "EventQueue.h"
#include "Payload.h"
#include "ReplyDecision.h"
#include "engine/SafeFile.h"

namespace eng {

namespace {
constexpr std::size_t kLongestEvent = 64 * 1024;  // a queued row longer than this is not one of ours

std::string describe(const CollectorHttp::Reply& reply) {
    if (reply.status == 0) return "no answer (" + reply.error + ")";
    return "answer " + std::to_string(reply.status);
}

constexpr std::size_t kLogTail = 64 * 1024;  // a kill leaves no more than a few events unqueued
constexpr std::uintmax_t kLargestLog = 16 << 20;  // the log keeps 11,000 events; a larger file is not ours
constexpr std::size_t kLongestDetail = 300;      // of a collector's text on the console

// A collector's text as the console may show it: printable characters only (no escape sequence
// reaches the terminal, no line break forges a line of ours), and not much of it.
std::string printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (out.size() >= kLongestDetail) return out + "...";
        out += c >= 0x20 && c < 0x7f ? c : '?';
    }
    return out;
}

// A proxy's address without the name and password it may carry.
std::string withoutCredentials(const std::string& proxy) {
    const std::size_t scheme = proxy.find("://");
    const std::size_t from = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t at = proxy.find('@', from);
    return printable(at == std::string::npos ? proxy : proxy.substr(0, from) + proxy.substr(at + 1));
}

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
    options_.largestBody = std::max<std::size_t>(options_.largestBody, 1024);
    batchSize_ = options_.largestBatch;
    std::random_device device;
    backOff_ = std::make_unique<BackOff>(options_.firstRetry, options_.longestRetry,
                                         (static_cast<std::uint64_t>(device()) << 32) ^ device());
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
    else std::cerr << options_.appName << ": analytics: " << line << std::endl;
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
        // Read before this run logs anything, as every other file is read: a regular file only (a FIFO
        // never blocks the start), never through a link, of a bounded size.
        const auto log = SafeFile::read(options_.logFile, kLargestLog, "larger than 16 MiB", SafeFile::Links::Refuse);
        if (log.text) {
            tailIsWhole_ = log.text->size() <= kLogTail;
            logTail_ = tailIsWhole_ ? *log.text : log.text->substr(log.text->size() - kLogTail);
        } else if (!log.missing) {
            say("the log " + options_.logFile.string() + " is not read (" + log.error + ")");
        }
    }
    const auto way = CollectorHttp::route(url("init"));
    if (!way.proxy.empty())
        say("requests go through the proxy " + withoutCredentials(way.proxy) + " (from " + way.proxyFrom + ")");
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
    if (backOff_->failures() > 0) return retryAt_;
    return queued_ >= options_.batchTrigger ? Clock::now() : nextBatchAt_;
}

std::unique_ptr<EventQueue> CollectorSender::openQueue() {
    std::string problem;
    bool damaged = false;
    auto queue = EventQueue::open(options_.queueFile, problem, damaged);
    if (!queue && damaged) {
        // Like a damaged save: kept aside for whoever wants to look, and a new queue begins.
        const auto dir = options_.queueFile.parent_path();
        const auto name = options_.queueFile.filename().string();
        const auto aside = SafeFile::keepAside(dir, name);
        if (aside) {
            std::error_code ignored;
            for (const char* part : {"-wal", "-shm"}) {
                if (std::filesystem::exists(dir / (name + part), ignored)) {
                    std::filesystem::rename(dir / (name + part), dir / (*aside + part), ignored);
                }
            }
            say("the queue " + options_.queueFile.string() + " is damaged (" + problem + "); kept aside as " + *aside +
                ", a new queue is started");
            queue = EventQueue::open(options_.queueFile, problem, damaged);
        }
    }
    if (!queue) {
        say("cannot open the queue " + options_.queueFile.string() + " for writing (" + problem +
            "); nothing is sent this run, and its events are not queued");
    }
    return queue;
}

void CollectorSender::storeLoop() {
    auto opened = openQueue();
    std::size_t waiting = 0;
    {
        std::lock_guard lock(queueMutex_);
        queue_ = std::move(opened);
        if (queue_) waiting = queue_->size();
    }
    if (queue_) {
        const auto missed = missedEvents(logTail_, tailIsWhole_, queue_->last());
        logTail_.clear();
        std::lock_guard tableLock(queueMutex_);
        if (!missed.empty()) {
            queue_->add(missed, options_.maxQueued);
            waiting = queue_->size();
        }
        ownFrom_ = queue_->newestId() + 1;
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
        std::optional<std::string> notStored;
        {
            // The count follows the table under the table's lock (always taken before `mutex_`).
            std::lock_guard tableLock(queueMutex_);
            const auto dropped = queue_->add(fresh, options_.maxQueued);
            if (!dropped && !toldNotStored_) notStored = queue_->lastError();
            toldNotStored_ = toldNotStored_ || !dropped;
            std::lock_guard lock(mutex_);
            queued_ = queue_->size();
            tell = ((dropped && *dropped > 0) || droppedFresh_ > 0) && !toldDropped_;
            toldDropped_ = toldDropped_ || tell;
        }
        if (notStored)
            say("cannot add new events to the queue (" + *notStored + "); they are not queued (said once a run)");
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
    // A flush (the app suspended) goes at once, but not before a back-off is over: it is a try like
    // any other, and a collector that fails is asked no more often for it. (The app's end has its own
    // last go.)
    const bool due = backOff_->failures() > 0 ? now >= retryAt_
                                              : flush || now >= nextBatchAt_ || waiting >= options_.batchTrigger;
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
    // Told once per change: the same failure try after try says nothing new (a success in between
    // starts afresh).
    const bool repeated = backOff_->failures() > 0 && why == lastFailure_;
    lastFailure_ = why;
    retryAt_ = backOff_->failed(Clock::now());
    const Ms wait = backOff_->lastWait();
    if (!repeated) {
        say(why + "; the events stay queued, next try in " + std::to_string(wait.count()) +
            " ms (the same failure again is not told)");
    }
}

bool CollectorSender::callInit() {
    const std::string body = device_.dump();
    const CollectorHttp::Reply reply = http_->post(url("init"), body, false, Payload::signature(body, secret_));
    const auto decision = ReplyDecision::decide({ReplyDecision::Call::Init, reply.status, reply.body}, nlohmann::json::array());
    switch (decision.what) {
    case ReplyDecision::Case::Disabled:
        say("the collector says this game is not enabled; nothing is sent this run, the events stay queued");
        phase_ = Phase::Stopped;
        return false;
    case ReplyDecision::Case::KeysRefused:
        say("the collector refused the init call (" + describe(reply) +
            "): check the game key and secret; nothing is sent this run, the events stay queued");
        phase_ = Phase::Stopped;
        return false;
    case ReplyDecision::Case::Taken:
        if (decision.serverTs) {
            const std::int64_t offset = *decision.serverTs - systemSeconds();
            if (offset >= -kLargestClockOffset && offset <= kLargestClockOffset) clockOffset_ = offset;
            else say("the collector's clock is " + std::to_string(offset) + " s off this machine's; event times are kept as they are");
        }
        phase_ = Phase::Sending;
        backOff_->succeeded();
        return true;
    default:
        failed("init: " + describe(reply));
        return false;
    }
}

void CollectorSender::forget(const std::vector<std::int64_t>& ids, bool taken) {
    if (ids.empty()) return;
    if (taken) takenThrough_ = std::max(takenThrough_, ids.back());
    bool removed = false;
    std::string why;
    {
        std::lock_guard tableLock(queueMutex_);
        removed = queue_->remove(ids);
        if (!removed) why = queue_->lastError();
        std::lock_guard lock(mutex_);
        queued_ = queue_->size();
    }
    if (removed || phase_ == Phase::Stopped) return;
    // Left in the queue, they would go again: nothing more is sent this run, the next one sends what
    // the collector has not taken (a kill between an answer and the removal costs the same).
    say("cannot remove sent events from the queue (" + why + "); nothing more is sent this run");
    phase_ = Phase::Stopped;
}

CollectorSender::Batch CollectorSender::takeBatch() {
    std::vector<EventQueue::Row> rows;
    {
        std::lock_guard tableLock(queueMutex_);
        rows = queue_->oldest(batchSize_, takenThrough_);
        std::lock_guard lock(mutex_);
        queued_ = queue_->size();
    }
    Batch batch;
    for (const auto& row : rows) {
        auto event = row.event.size() > kLongestEvent ? nlohmann::json() : nlohmann::json::parse(row.event, nullptr, false);
        if (!event.is_object()) {
            batch.broken.push_back(row.id);
            continue;
        }
        // This run's events in the collector's time; an earlier run's kept their own run's clock.
        if (row.id >= ownFrom_ && event.contains("client_ts") && event["client_ts"].is_number_integer())
            event["client_ts"] = event["client_ts"].get<std::int64_t>() + clockOffset_;
        batch.events.push_back(std::move(event));
        batch.ids.push_back(row.id);
    }
    return batch;
}

// Lets go of the rows that held no event; false when that stopped the sending.
bool CollectorSender::dropBroken(const Batch& batch) {
    if (batch.broken.empty()) return true;
    say(std::to_string(batch.broken.size()) + " queued entries were not events; dropped");
    forget(batch.broken, false);
    return phase_ != Phase::Stopped;
}

CollectorSender::Outcome CollectorSender::sendBatch() {
    const Batch batch = takeBatch();
    if (batch.ids.empty() && batch.broken.empty()) return Outcome::Empty;
    if (!dropBroken(batch)) return Outcome::Stop;
    if (batch.ids.empty()) return Outcome::Sent;

    const auto body = Payload::gzip(batch.events.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!body) {
        failed("cannot compress a batch");
        return Outcome::Retry;
    }
    ReplyDecision::Answer answer;
    answer.overLimit = body->size() > options_.largestBody;
    CollectorHttp::Reply reply;
    if (!answer.overLimit) {
        reply = http_->post(url("events"), *body, true, Payload::signature(*body, secret_));
        answer.status = reply.status;
        answer.body = reply.body;
    }
    return follow(ReplyDecision::decide(answer, batch.events), batch, reply.body, "events: " + describe(reply));
}

// Does what the collector's answer (`body`) asks; `why` says a failed request on the console.
CollectorSender::Outcome CollectorSender::follow(const ReplyDecision& decision, const Batch& batch,
                                                 const std::string& body, const std::string& why) {
    if (decision.wait == ReplyDecision::Wait::Longer) {
        failed(why);
        return Outcome::Retry;
    }
    tell(decision, batch, body);
    if (decision.halveBatch) batchSize_ = std::max<std::size_t>(batch.ids.size() / 2, 1);
    if (decision.wait == ReplyDecision::Wait::Stopped) {
        phase_ = Phase::Stopped;
        return Outcome::Stop;
    }
    if (decision.wait == ReplyDecision::Wait::None) backOff_->succeeded();
    std::vector<std::int64_t> taken, dropped;
    for (std::size_t i = 0; i < batch.ids.size(); ++i) {
        const auto fate = decision.events[i];
        if (fate == ReplyDecision::Fate::Taken || fate == ReplyDecision::Fate::Refused) taken.push_back(batch.ids[i]);
        else if (fate == ReplyDecision::Fate::Dropped) dropped.push_back(batch.ids[i]);
    }
    forget(taken, true);
    forget(dropped, false);
    return phase_ == Phase::Stopped ? Outcome::Stop : Outcome::Sent;
}

// The console line of an answer that is not a failed request.
void CollectorSender::tell(const ReplyDecision& decision, const Batch& batch, const std::string& body) {
    switch (decision.what) {
    case ReplyDecision::Case::KeysRefused:
        say("the collector refused the game key and secret (401); nothing more is sent this run, the events stay queued");
        break;
    case ReplyDecision::Case::EventTooLarge: say("an event is too large for the collector (413); dropped"); break;
    case ReplyDecision::Case::EventOverLimit: say("an event is larger than the collector takes; dropped"); break;
    case ReplyDecision::Case::BatchRefused:
        say("the collector refused a batch of " + std::to_string(batch.ids.size()) + " events as a whole (400" +
            (body.empty() ? "" : ": " + printable(body)) + "); dropped");
        break;
    case ReplyDecision::Case::SomeRefused: {
        std::string detail;
        for (std::size_t n = 0; n < decision.refused.size() && detail.size() < kLongestDetail; ++n) {
            const auto& event = batch.events[decision.refused[n]];
            const auto& errors = decision.errors[n];
            detail += std::string(detail.empty() ? "" : "; ") + event.value("category", "?") + " " +
                      event.value("event_id", "") + (errors ? " " + errors->dump(-1, ' ', true) : "");
        }
        say("the collector refused " + std::to_string(decision.refused.size()) + " of " + std::to_string(batch.ids.size()) +
            " events, dropped: " + printable(detail));
        break;
    }
    default: break;
    }
}

}  // namespace eng
