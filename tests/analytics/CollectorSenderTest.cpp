// The desktop sender driven as the game drives it (through the analytics plug-in) against the loopback
// collector: what arrives, and what each of the collector's answers does.
#include "engine/plugins/CollectorSender.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>

#include "CollectorSenderFixture.h"
#include "EndpointCases.h"

using eng::CollectorSender;
using eng::LocalAnalytics;
using nlohmann::json;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

TEST_F(CollectorSenderTest, EventsArriveSignedCompressedWithTheServersTimeAndOnceEach) {
    auto analytics = install();
    addSome(*analytics);
    // Sent on the batch interval, long before the app ends.
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 6; }));
    analytics.reset();

    const json stats = collector.stats();
    EXPECT_EQ(stats["faults"], json::array());  // signatures matched, annotations present, no key in a body
    EXPECT_EQ(stats["init"], 1);
    for (const auto& request : stats["requests"]) EXPECT_TRUE(request["gzip"].get<bool>());
    const json log = logged();
    EXPECT_EQ(withoutTimes(stats["accepted"]), withoutTimes(log));
    for (std::size_t i = 0; i < log.size(); ++i) {
        const auto shift = stats["accepted"][i]["client_ts"].get<std::int64_t>() - log[i]["client_ts"].get<std::int64_t>();
        EXPECT_NEAR(static_cast<double>(shift), 3600, 1) << "client_ts follows the server's clock";
    }
}

// A server clock is believed within a day of this machine's; further off, the event times stay as the
// machine keeps them and the console says why.
TEST_F(CollectorSenderTest, AServerClockMoreThanADayOffIsNotBelieved) {
    constexpr int kDay = 24 * 60 * 60;
    struct Case {
        int serverOffset;
        int shift;  // what the collector's copy of each event adds to its logged time
    };
    for (const Case c : {Case{kDay - 60, kDay - 60}, Case{kDay + 3600, 0}, Case{-kDay - 3600, 0}}) {
        LoopbackCollector skewed(c.serverOffset);
        const std::size_t toldBefore = consoleLinesWith("s off this machine's");
        auto analytics = install(options(skewed.endpoint()));
        addSome(*analytics);
        ASSERT_TRUE(skewed.waitFor([](const json& s) { return eventsTaken(s) == 6; })) << c.serverOffset;
        analytics.reset();

        const json accepted = skewed.stats()["accepted"], log = logged();
        ASSERT_GE(log.size(), accepted.size());
        for (std::size_t i = 0; i < accepted.size(); ++i) {
            const json& mine = log[log.size() - accepted.size() + i];
            EXPECT_NEAR(static_cast<double>(accepted[i]["client_ts"].get<std::int64_t>() - mine["client_ts"].get<std::int64_t>()),
                        c.shift, 1)
                << "server clock " << c.serverOffset << " s off: " << mine.dump();
        }
        EXPECT_EQ(consoleLinesWith("s off this machine's") - toldBefore, c.shift == 0 ? 1u : 0u) << c.serverOffset;
    }
}

TEST_F(CollectorSenderTest, ARunThatCannotReachTheCollectorQueuesAndTheNextRunDelivers) {
    {
        auto analytics = install(options("http://127.0.0.1:9"));  // the discard port: nobody answers
        addSome(*analytics);
        run(200);
        const auto before = Clock::now();
        analytics.reset();
        EXPECT_LT(Clock::now() - before, milliseconds(1500)) << "the end waits the exit wait at most";
    }
    EXPECT_EQ(collector.stats()["requests"].size(), 0u);
    EXPECT_GE(consoleLinesWith("stay queued"), 1u);

    auto next = install();
    next->addDesignEvent("option:option2", std::nullopt);
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 8; }));
    next.reset();
    const json stats = collector.stats();
    EXPECT_EQ(stats["faults"], json::array());
    EXPECT_EQ(withoutTimes(stats["accepted"]), withoutTimes(logged()));  // both runs, each event once
    // The server's clock corrects the times of the run whose init measured it, not the earlier run's.
    const json log = logged();
    ASSERT_EQ(stats["accepted"].size(), log.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        const auto shift = stats["accepted"][i]["client_ts"].get<std::int64_t>() - log[i]["client_ts"].get<std::int64_t>();
        EXPECT_NEAR(static_cast<double>(shift), i < 6 ? 0 : 3600, 1) << log[i].dump();
    }
}

TEST_F(CollectorSenderTest, EventsLoggedButNotYetQueuedWhenTheAppDiedGoAtTheNextStart) {
    {
        auto analytics = install();
        analytics->addDesignEvent("ads:full", std::nullopt);
        ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 2; }));
    }
    // As a kill between the log and the queue leaves it: the same text once more, and another event.
    const json log = logged();
    json missed = log.back();
    missed["event_id"] = "ads:pause";
    std::ofstream(documents() / LocalAnalytics::kLogFile, std::ios::app) << log.back().dump() << "\n"
                                                                         << missed.dump() << "\n";
    auto next = install();
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 5; }));
    next.reset();
    EXPECT_EQ(withoutTimes(collector.stats()["accepted"]), withoutTimes(logged()));
}

TEST_F(CollectorSenderTest, TheQueueKeepsTheNewestEventsAndSaysOnceThatOldOnesWent) {
    {
        auto o = options("http://127.0.0.1:9");
        o.maxQueued = 5;
        auto analytics = install(std::move(o));
        for (int i = 1; i <= 9; ++i) analytics->addDesignEvent("e:" + std::to_string(i), std::nullopt);
        run(100);
    }
    EXPECT_EQ(consoleLinesWith("newest 5 events"), 1u);
    auto next = install();
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 6; }));
    next.reset();
    const json accepted = collector.stats()["accepted"];
    ASSERT_EQ(accepted.size(), 6u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(accepted[i]["event_id"], "e:" + std::to_string(i + 5));
    EXPECT_EQ(accepted[5]["category"], "user");  // the next run's own
}

TEST_F(CollectorSenderTest, EventsTheCollectorRefusesAreToldOnceAndDroppedTheRestAreTaken) {
    collector.control({{"mode", "400"}, {"refuse", "error"}});
    auto analytics = install();
    addSome(*analytics);
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 5; }));
    collector.control({{"mode", "ok"}});
    analytics->addDesignEvent("ads:pause", std::nullopt);
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 6; }));
    analytics.reset();

    const json stats = collector.stats();
    json expected = json::array();
    for (const auto& event : logged())
        if (event["category"] != "error") expected.push_back(event);
    EXPECT_EQ(withoutTimes(stats["accepted"]), withoutTimes(expected));
    std::size_t sent = 0;
    for (const auto& request : stats["requests"]) sent += request["events"].get<std::size_t>();
    EXPECT_EQ(sent, 7u) << "the refused event went once and never again";
    EXPECT_EQ(consoleLinesWith("refused 1 of"), 1u);
    EXPECT_EQ(consoleLinesWith("no Sound:bite9") + consoleLinesWith("error "), 1u);
}

TEST_F(CollectorSenderTest, WrongKeysStopTheRunAndTheQueueWaitsForTheNext) {
    {
        auto analytics = install();
        ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 1; }));
        collector.control({{"mode", "401"}});
        addSome(*analytics);
        ASSERT_TRUE(collector.waitFor([](const json& s) { return s["requests"].size() == 2; }));
        analytics->addDesignEvent("ads:pause", std::nullopt);
        run(300);
        std::this_thread::sleep_for(milliseconds(300));  // six batch intervals: nothing more goes
        analytics.reset();
    }
    EXPECT_EQ(collector.stats()["requests"].size(), 2u);
    EXPECT_EQ(consoleLinesWith("401"), 1u);

    collector.control({{"mode", "ok"}});
    auto next = install();
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 8; }));
    next.reset();
    EXPECT_EQ(withoutTimes(collector.stats()["accepted"]), withoutTimes(logged()));
}

TEST_F(CollectorSenderTest, ABatchTooLargeIsSplit) {
    collector.control({{"mode", "413"}, {"largest", 4}});
    auto o = options(collector.endpoint());
    o.interval = milliseconds(400);  // time for all of them to wait in one batch
    auto analytics = install(std::move(o));
    for (int i = 0; i < 4; ++i) addSome(*analytics);
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 21; }));
    analytics.reset();
    const json stats = collector.stats();
    bool refusedOne = false;
    for (const auto& request : stats["requests"]) refusedOne = refusedOne || request["events"] > 4;
    EXPECT_TRUE(refusedOne) << "the first batch was too large";
    EXPECT_EQ(withoutTimes(stats["accepted"]), withoutTimes(logged()));
}

// The doubling itself is checked on a clock of the test's own (BackOffTest); this is the one run on
// the real clock, with bounds a loaded machine cannot break: no try comes before the least wait of its
// doubling is over (load only ever makes a try later). The same failure try after try is told once;
// after a success the next failure is told again.
TEST_F(CollectorSenderTest, BackOffDoublesUpToItsCap) {
    auto analytics = install();
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 1; }));
    collector.control({{"mode", "503"}});
    analytics->addDesignEvent("ads:full", std::nullopt);
    ASSERT_TRUE(collector.waitFor([](const json& s) { return s["requests"].size() >= 7; }));
    EXPECT_EQ(consoleLinesWith("events: answer 503; the events stay queued, next try in "), 1u);
    json requests = collector.stats()["requests"];
    requests.erase(requests.begin());  // the first batch, taken
    for (std::size_t i = 0; i + 1 < requests.size(); ++i) {
        const long delay = std::min(200L, 20L << std::min<std::size_t>(i, 8));
        const double gap = requests[i + 1]["at"].get<double>() - requests[i]["at"].get<double>();
        EXPECT_GE(gap, static_cast<double>(delay / 2) / 1000 - 0.005) << "try " << i + 2;
    }
    collector.control({{"mode", "ok"}});
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 2; }));
    collector.control({{"mode", "503"}});
    analytics->addDesignEvent("ads:full", std::nullopt);
    ASSERT_TRUE(eventually([&] { return consoleLinesWith("events: answer 503; the events stay queued") == 2; }))
        << "told again after the success";
    analytics.reset();
}

TEST_F(CollectorSenderTest, AHangingCollectorNeverStallsAFrame) {
    // A request held for all of its 30 s time-out: the frames and the end must not wait on it. The
    // bounds only tell milliseconds of load from seconds of waiting on the network.
    auto o = options(collector.endpoint());
    o.requestTimeout = milliseconds(30000);
    auto analytics = install(std::move(o));
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 1; }));
    collector.control({{"mode", "hang"}});
    double longestMs = 0, totalMs = 0;
    const int frames = 300;
    for (int i = 0; i < frames; ++i) {
        const auto before = Clock::now();
        analytics->addDesignEvent("ads:full", std::nullopt);
        step(16);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
        longestMs = std::max(longestMs, ms);
        totalMs += ms;
        std::this_thread::sleep_for(milliseconds(2));
    }
    ASSERT_TRUE(collector.waitFor([](const json& s) { return s["requests"].size() >= 2; }));
    const auto before = Clock::now();
    analytics.reset();
    const double endMs = std::chrono::duration<double, std::milli>(Clock::now() - before).count();
    std::printf("frames with an event each against a hanging collector: longest %.3f ms, mean %.3f ms; "
                "the end waited %.0f ms\n", longestMs, totalMs / frames, endMs);
    EXPECT_LT(longestMs, 1000.0);
    EXPECT_LT(endMs, 10000.0);  // the exit wait (800 ms), not the request's time-out
    collector.control({{"mode", "ok"}});
    EXPECT_EQ(collector.stats()["accepted"].size(), 1u) << "nothing was taken while it hung";
}

TEST_F(CollectorSenderTest, AddressesAndKeysItWillNotUse) {
    expectEveryEndpointCase();
    const std::string key = LoopbackCollector::kGameKey, secret = LoopbackCollector::kSecret;
    EXPECT_FALSE(eng::CollectorAddress::keyProblem(key, secret));
    EXPECT_TRUE(eng::CollectorAddress::keyProblem(key + "0", secret));
    std::string notHex = secret, badKey = key;
    notHex[0] = 'x';
    badKey[0] = 'z';
    EXPECT_TRUE(eng::CollectorAddress::keyProblem(key, notHex));
    const auto problem = eng::CollectorAddress::keyProblem(badKey, secret);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->find(key.substr(2)), std::string::npos) << "never repeats a key";

    // Plain http:// to another machine: nothing goes, the game's events are kept as ever.
    auto analytics = install(options("http://192.0.2.1:80"));
    addSome(*analytics);
    analytics.reset();
    EXPECT_EQ(consoleLinesWith("must be https://"), 1u);
    EXPECT_EQ(logged().size(), 6u);
}

// Suspended, back after the time-out, then the end: the collector gets each session's end with its
// length and the second session opened by its own user event.
TEST_F(CollectorSenderTest, SessionsReachTheCollectorWithTheirLengths) {
    auto analytics = install();
    auto system = [&](eng::SystemEvent event) { runtime.events().dispatchSystem(event); };
    run(4200);
    analytics->addDesignEvent("ads:full", std::nullopt);
    system(eng::SystemEvent::Suspend);  // sends at once
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 3; }));
    run(LocalAnalytics::kSessionTimeoutMs + 1000, 100);
    system(eng::SystemEvent::Resume);
    run(2600);
    system(eng::SystemEvent::Exit);
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 5; }));
    analytics.reset();

    const json accepted = collector.stats()["accepted"];
    std::vector<std::string> shape;
    for (const auto& event : accepted) {
        std::string line = event["category"].get<std::string>() + " " + std::to_string(event["session_num"].get<int>());
        if (event.contains("length")) line += " " + std::to_string(event["length"].get<int>());
        shape.push_back(line);
    }
    EXPECT_EQ(shape, (std::vector<std::string>{"user 1", "design 1", "session_end 1 4", "user 2", "session_end 2 2"}));
    EXPECT_EQ(accepted[0]["session_id"], accepted[2]["session_id"]);
    EXPECT_NE(accepted[2]["session_id"], accepted[3]["session_id"]);
    EXPECT_EQ(accepted[3]["session_id"], accepted[4]["session_id"]);
    EXPECT_EQ(collector.stats()["faults"], json::array());
}

}  // namespace
