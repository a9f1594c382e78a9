/*
 * Tests call `install` to get an analytics plug-in that owns a sender aimed at the loopback
 * collector, add events, and then compare what the collector accepted with the plug-in's own log.
 * Console lines may come from the sender's threads, so they are kept behind a mutex. The console
 * callback points into the fixture, so the analytics object must be destroyed before the fixture
 * is.
 */
#pragma once

// The desktop sender as the game drives it (through the analytics plug-in) against the loopback
// collector, on a fake device with its own documents folder; the console lines it says are kept.
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackCollector.h"
#include "PluginFixture.h"
#include "engine/plugins/CollectorSender.h"
#include "engine/plugins/LocalAnalytics.h"

using eng::CollectorSender;
using eng::LocalAnalytics;
using nlohmann::json;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

inline std::size_t eventsTaken(const json& stats) { return stats["accepted"].size(); }

// Whether `test` comes true within `timeout`, looked at every 10 ms: for what the sender's threads do
// on their own time.
inline bool eventually(const std::function<bool()>& test, milliseconds timeout = milliseconds(2000)) {
    // The test is looked at before the deadline is, so a condition that already holds succeeds
    // even with a zero timeout. With 25 ms the looks fall at about 0, 10, 20 and 30 ms, and only
    // the last failure gives up.
    for (const auto end = Clock::now() + timeout; !test(); std::this_thread::sleep_for(milliseconds(10))) {
        if (Clock::now() >= end) return false;
    }
    return true;
}

class CollectorSenderTest : public PluginTest {
protected:
    CollectorSenderTest() : PluginTest(device("android")) {}

    CollectorSender::Options options(const std::string& endpoint) {
        CollectorSender::Options o;
        o.endpoint = endpoint;
        // Queue and log lie in the test's own documents folder, so a second `install` in the same
        // test finds what the first run left behind.
        o.queueFile = documents() / CollectorSender::kQueueFile;
        o.logFile = documents() / LocalAnalytics::kLogFile;
        o.interval = milliseconds(50);
        // With these two values the longest waits between failed tries run 20, 40, 80, 160 and
        // then 200 ms.
        o.firstRetry = milliseconds(20);
        o.longestRetry = milliseconds(200);
        o.requestTimeout = milliseconds(3000);
        // Shorter than the request time-out, so the end of a run is not held for the whole of a
        // request that hangs.
        o.exitWait = milliseconds(800);
        o.console = [this](const std::string& line) {
            std::lock_guard lock(consoleMutex_);
            console_.push_back(line);
        };
        return o;
    }
    std::unique_ptr<LocalAnalytics> install(CollectorSender::Options o) {
        LocalAnalytics::Options local;
        local.idSeed = 11;
        // Clock zero is set to the machine's present time, so the collector's hour of lead shows
        // up as a shift of about 3600 seconds.
        local.epochSecondsAtClockZero = std::chrono::duration_cast<std::chrono::seconds>(
                                            std::chrono::system_clock::now().time_since_epoch())
                                            .count();
        auto analytics = std::make_unique<LocalAnalytics>(local, std::make_unique<CollectorSender>(std::move(o)));
        // The lists name the currency and item types that `addSome` uses, and are set before
        // `initialize`.
        analytics->configureAvailableResourceCurrencies({"coin"});
        analytics->configureAvailableResourceItemTypes({"game", "continue"});
        analytics->configureBuild("1.0.0");
        analytics->initialize(LoopbackCollector::kGameKey, LoopbackCollector::kSecret);
        return analytics;
    }
    std::unique_ptr<LocalAnalytics> install() { return install(options(collector.endpoint())); }
    json logged() const { return loggedEvents(documents()); }
    std::vector<std::string> console() {
        // The caller gets a copy made under the lock and can search it while the sender goes on
        // writing.
        std::lock_guard lock(consoleMutex_);
        return console_;
    }
    std::size_t consoleLinesWith(const std::string& text) {
        const auto lines = console();
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }
    // Five events, exactly one of them an error. Together with the user event that opens a
    // session, a first run delivers 6, or 5 when the collector refuses errors; four rounds in one
    // session make 21.
    void addSome(LocalAnalytics& analytics) {
        analytics.addDesignEvent("ads:full", std::nullopt);
        analytics.addProgressionEvent("Complete", "stage1", 12);
        analytics.addResourceEvent("Source", "coin", 12, "game", "game");
        analytics.addErrorEvent("Debug", "no Sound:bite9");
        analytics.addResourceEvent("Sink", "coin", 100, "continue", "continue");
    }

    LoopbackCollector collector{3600};  // the server's clock an hour ahead of this machine's

private:
    std::mutex consoleMutex_;
    std::vector<std::string> console_;
};
