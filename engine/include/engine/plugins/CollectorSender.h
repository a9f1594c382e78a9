#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/AnalyticsSender.h"
#include "engine/plugins/CollectorAddress.h"

namespace eng {

class BackOff;
class CollectorHttp;
class EventQueue;
struct ReplyDecision;

// The desktop's sender to the analytics collector (its REST API v2), done as the collector's own SDKs
// do it. Every event is stored in a SQLite queue before it is ever sent and leaves it only once the
// collector has taken it. Two worker threads do the work, so the game's thread only hands a line over:
// one stores each event as it comes (never waiting on the network), the other does all the network.
//
// The sending thread first calls `init` (the answer says whether the game is enabled and gives the server's
// time, by which the `client_ts` of this run's events is corrected, within a day), then posts batches,
// each body within the collector's limit, gzip-compressed and signed
// (`Authorization`: base64 of the HMAC-SHA256 of the exact bytes sent, keyed with the secret), every
// `interval`, as soon as `batchTrigger` events wait, and when the app is suspended (a back-off over) or
// ends. Answers: 200 taken; 400 names the events it refused, which are told once on the console and
// dropped; 401 (or a disabled game) stops sending for the run, the queue is kept; 413 halves the batch;
// anything else, a timeout or no network keeps the events and tries again after a back-off that
// doubles up to a cap, with jitter, and is told once until it changes or a try succeeds. A batch the collector took is never sent again in the run: should the queue fail to let
// go of it, sending stops for the run, and a queue that cannot be written (read-only, locked) sends
// nothing at all. A damaged queue is kept aside (".badN") and a new one started.
class CollectorSender : public AnalyticsSender {
public:
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::milliseconds;
    struct Options {
        std::string endpoint = CollectorAddress::kProduction;
        std::filesystem::path queueFile;
        // The analytics log the events were recorded in first: an event a kill caught after it was
        // logged and before it was queued is found at the end of it at the next start.
        std::filesystem::path logFile;
        Ms interval{8000};
        Ms firstRetry{5000};
        Ms longestRetry{300000};
        Ms requestTimeout{15000};
        Ms exitWait{2000};  // the most the app's end waits for the last batch
        std::size_t batchTrigger = 100;
        std::size_t largestBatch = 500;
        std::size_t largestBody = 1 << 20;  // bytes as sent: the collector's limit for a request body
        std::size_t maxQueued = 10000;
        std::function<void(const std::string&)> console;  // one line, without its newline
        std::string appName = "app";  // begins a line on the standard error when no console is given
    };
    static constexpr const char* kQueueFile = "analytics-queue.sqlite";
    // A server clock further off than this is not believed: events keep this machine's time.
    static constexpr std::int64_t kLargestClockOffset = 24 * 60 * 60;

    explicit CollectorSender(Options options);
    ~CollectorSender() override;
    CollectorSender(const CollectorSender&) = delete;
    CollectorSender& operator=(const CollectorSender&) = delete;

    void start(const std::string& gameKey, const std::string& secret, const nlohmann::json& device) override;
    void enqueue(const std::string& event) override;
    void flushNow() override;

private:
    enum class Phase { Init, Sending, Stopped };
    enum class Outcome { Sent, Empty, Retry, Stop };
    // The oldest queued rows, read as the events to send.
    struct Batch {
        nlohmann::json events = nlohmann::json::array();
        std::vector<std::int64_t> ids;     // the queue rows of those events
        std::vector<std::int64_t> broken;  // rows that held no event
    };
    void storeLoop();
    void sendLoop();
    std::size_t queued();
    Clock::time_point nextWake() const;
    void sendDue(bool flush);
    bool callInit();
    Outcome sendBatch();
    Batch takeBatch();
    bool dropBroken(const Batch& batch);
    Outcome follow(const ReplyDecision& decision, const Batch& batch, const std::string& body, const std::string& why);
    void tell(const ReplyDecision& decision, const Batch& batch, const std::string& body);
    void failed(const std::string& why);
    void say(std::string line);
    std::unique_ptr<EventQueue> openQueue();
    void forget(const std::vector<std::int64_t>& ids, bool taken);
    std::string url(const char* call) const;

    Options options_;
    std::string gameKey_, secret_;
    nlohmann::json device_;
    std::string logTail_;        // the log's last lines as the run found them
    bool tailIsWhole_ = false;   // ... and they are the whole log

    std::mutex mutex_;  // guards what follows, up to the queue
    std::condition_variable storeWake_, sendWake_;
    std::vector<std::string> fresh_;  // handed over, not yet stored
    std::size_t droppedFresh_ = 0;    // the oldest of those, let go before they were stored
    std::size_t queued_ = 0;          // in the queue now
    bool flushWanted_ = false;
    bool stopping_ = false;
    bool running_ = false;
    bool queueOpened_ = false;
    bool storeDone_ = false;  // the app ends and every event handed over is stored
    bool toldDropped_ = false;
    Clock::time_point stopDeadline_{};

    std::mutex queueMutex_;  // one SQLite connection, for both threads
    std::unique_ptr<EventQueue> queue_;
    bool toldNotStored_ = false;  // the storing thread's own: a failed add is said once a run
    std::thread storer_, sender_;

    // The sending thread's own.
    std::unique_ptr<CollectorHttp> http_;
    Phase phase_ = Phase::Init;
    std::int64_t clockOffset_ = 0;  // server time minus this machine's, in seconds
    std::int64_t ownFrom_ = 0;       // the first queue row this run stored: the events the offset fits
    std::int64_t takenThrough_ = 0;  // the newest row the collector took this run
    std::unique_ptr<BackOff> backOff_;
    Clock::time_point retryAt_{}, nextBatchAt_{};
    std::string lastFailure_;  // the failure last told, for telling each one once in a row
    std::size_t batchSize_ = 0;
};

}  // namespace eng
