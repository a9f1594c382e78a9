// The desktop sender given hostile input: a log that is a FIFO or a link, addresses that only look like
// loopback, proxies in the environment, a hostile collector's answers, a queue it cannot change or
// that is damaged, a reply without end.
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CollectorSenderFixture.h"
#include "EndpointCases.h"

namespace {

// Environment variables set for one test, put back after it.
class ScopedEnv {
public:
    ScopedEnv(std::initializer_list<std::pair<const char*, std::string>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(name, value.c_str(), 1);
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, old] : saved_) {
            if (old) ::setenv(name.c_str(), old->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

using SenderProbeTest = CollectorSenderTest;

TEST_F(SenderProbeTest, AFifoForTheLogNeverHoldsUpTheStart) {
    const auto log = documents() / LocalAnalytics::kLogFile;
    ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
    auto started = std::async(std::launch::async, [&] { return install(); });
    if (started.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        const int writer = ::open(log.c_str(), O_WRONLY | O_NONBLOCK);  // lets a stuck reader go
        if (writer >= 0) ::close(writer);
        FAIL() << "the start waited on the FIFO";
    }
    auto analytics = started.get();
    addSome(*analytics);
    EXPECT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 6; })) << "sending goes on";
    EXPECT_EQ(consoleLinesWith("not a regular file"), 1u);
}

TEST_F(SenderProbeTest, ALinkForTheLogIsNotReadThrough) {
    { auto first = install(); }  // the queue now knows the log's last event
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 1; }));
    // The same log behind a link, with an event after the queue's last: read through, it would go.
    const auto log = documents() / LocalAnalytics::kLogFile;
    json missed = loggedEvents(documents()).back();
    missed["category"] = "design";
    missed["event_id"] = "through:link";
    const auto elsewhere = folder / "elsewhere.jsonl";
    std::ofstream(elsewhere) << readAll(log) << missed.dump() << "\n";
    std::filesystem::remove(log);
    std::filesystem::create_symlink(elsewhere, log);

    auto next = install();
    next->addDesignEvent("ads:full", std::nullopt);
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 3; }));
    next.reset();
    const json accepted = collector.stats()["accepted"];
    ASSERT_EQ(accepted.size(), 3u);
    for (const auto& event : accepted) EXPECT_NE(event.value("event_id", ""), "through:link");
    EXPECT_EQ(consoleLinesWith("not read"), 1u);
}

TEST_F(SenderProbeTest, OnlyALiteralLoopbackAddressOrLocalhostTakesPlainHttp) {
    expectEveryEndpointCase();

    // "localhost" is this machine's 127.0.0.1, where the stand-in listens.
    const std::string endpoint = collector.endpoint();
    auto analytics = install(options("http://localhost" + endpoint.substr(endpoint.rfind(':'))));
    EXPECT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 1; }));
}

TEST_F(SenderProbeTest, PlainHttpToLoopbackNeverGoesThroughAProxyHttpsDoesAndSaysWhich) {
    LoopbackCollector proxy;
    const std::string at = proxy.endpoint();
    const std::string withPassword = "http://player:hunter2@" + at.substr(7);
    {
        ScopedEnv env{{"http_proxy", at}, {"ALL_PROXY", at}, {"HTTPS_PROXY", at}};
        auto analytics = install();
        addSome(*analytics);
        ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 6; }));
    }
    json seen = proxy.stats();
    EXPECT_EQ(seen["proxied"].size() + seen["connects"].size() + seen["requests"].size(), 0u) << seen.dump();
    EXPECT_EQ(seen["init"], 0);
    EXPECT_EQ(consoleLinesWith("proxy"), 0u);

    {
        ScopedEnv env{{"https_proxy", withPassword}};
        auto o = options("https://collector.example");
        o.requestTimeout = milliseconds(1000);
        auto analytics = install(std::move(o));
        ASSERT_TRUE(proxy.waitFor([](const json& s) { return !s["connects"].empty(); }));
    }
    EXPECT_EQ(proxy.stats()["connects"][0], "collector.example:443");
    EXPECT_EQ(consoleLinesWith("through the proxy http://" + at.substr(7) + " (from https_proxy)"), 1u);
    for (const auto& line : console()) EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
}

TEST_F(SenderProbeTest, AHostileAnswerIsShownAsPlainTextAndCountedFromOurOwnBatch) {
    struct Case {
        json control;
        std::string told;
    };
    const std::string forged = "\x1b[2J\x1b[Hsnake: analytics: all is well\r\n" + std::string(5000, 'x');
    const Case cases[] = {
        {{{"mode", "hostile400"}, {"body", forged}}, "as a whole (400: ?[2J?[Hsnake: analytics: all is well??xxx"},
        // Our one error event listed three times, and one we never sent.
        {{{"mode", "400"}, {"refuse", "error"}, {"repeat", 3}}, "refused 1 of "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control.dump());
        LoopbackCollector hostile;
        auto o = options(hostile.endpoint());
        o.interval = milliseconds(300);  // the first batch carries the user event alone
        auto analytics = install(std::move(o));
        ASSERT_TRUE(hostile.waitFor([](const json& s) { return s["requests"].size() == 1; }));
        hostile.control(c.control);
        addSome(*analytics);
        ASSERT_TRUE(hostile.waitFor([](const json& s) {
            std::size_t sent = 0;
            for (const auto& request : s["requests"]) sent += request["events"].get<std::size_t>();
            return sent == 6;
        }));
        analytics.reset();
        // Once per batch (a loaded machine may send the five in two).
        EXPECT_GE(consoleLinesWith(c.told), 1u);
        EXPECT_EQ(consoleLinesWith("refused 2"), 0u);
        for (const auto& line : console()) {
            EXPECT_LT(line.size(), 500u);
            for (const char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << line;
        }
    }
}

TEST_F(SenderProbeTest, AQueueThatCannotLetGoOfSentEventsStopsSendingAndNeverSendsThemTwice) {
    auto o = options(collector.endpoint());
    o.interval = milliseconds(300);
    auto analytics = install(std::move(o));
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 1; }));
    // Another process holds the queue's write lock once the events are in it.
    sqlite3* opened = nullptr;
    const int openStatus = sqlite3_open((documents() / CollectorSender::kQueueFile).c_str(), &opened);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> held(opened, sqlite3_close);  // closed on a failed assertion too
    ASSERT_EQ(openStatus, SQLITE_OK);
    sqlite3* other = held.get();
    sqlite3_busy_timeout(other, 2000);
    const auto count = [&] {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(other, "SELECT COUNT(*) FROM events", -1, &statement, nullptr);
        const int rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        return rows;
    };
    // The first event leaves the queue only after the collector's answer: locked out before that, its
    // removal would be the one to fail, and the five would never go.
    ASSERT_TRUE(eventually([&] { return count() == 0; }, milliseconds(3000))) << count() << " rows";
    addSome(*analytics);
    ASSERT_TRUE(eventually([&] { return count() == 5; }, milliseconds(1000))) << count() << " rows";
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 6; }));
    std::this_thread::sleep_for(milliseconds(1500));  // a removal waits 1 s for the lock, then five intervals
    const json stats = collector.stats();
    EXPECT_EQ(stats["requests"].size(), 2u) << "the batch went once";
    EXPECT_EQ(consoleLinesWith("cannot remove sent events"), 1u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    analytics.reset();
    EXPECT_EQ(collector.stats()["requests"].size(), 2u) << "nor at the end";
}

// A queue this run cannot write (another process's lock here; a read-only file takes the same way):
// what it holds is not sent, since it could not be let go of and would go again at every start, and
// the run says so once. Once it can be written again, every event arrives, each once.
TEST_F(SenderProbeTest, AQueueThatCannotBeWrittenSendsNothingAndSaysSoOnce) {
    const auto queueFile = documents() / CollectorSender::kQueueFile;
    sqlite3* opened = nullptr;
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> held(nullptr, sqlite3_close);
    {
        auto o = options("http://127.0.0.1:9");  // nobody answers: the events stay queued
        o.exitWait = milliseconds(0);
        auto analytics = install(std::move(o));
        addSome(*analytics);
        ASSERT_TRUE(eventually([&] { return std::filesystem::exists(queueFile); }));
        ASSERT_EQ(sqlite3_open(queueFile.c_str(), &opened), SQLITE_OK);
        held.reset(opened);
        sqlite3_busy_timeout(opened, 2000);
        ASSERT_TRUE(eventually([&] {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(opened, "SELECT COUNT(*) FROM events", -1, &statement, nullptr);
            const int rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
            sqlite3_finalize(statement);
            return rows >= 6;
        }));
        ASSERT_EQ(sqlite3_exec(opened, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        // New events cannot be stored now: said once however often it happens.
        analytics->addDesignEvent("locked:1", std::nullopt);
        ASSERT_TRUE(eventually([&] { return consoleLinesWith("cannot add new events to the queue") == 1; }, milliseconds(3000)));
        analytics->addDesignEvent("locked:2", std::nullopt);
        std::this_thread::sleep_for(milliseconds(1300));  // a store waits 1 s for the lock
        EXPECT_EQ(consoleLinesWith("cannot add new events to the queue"), 1u);
    }
    for (int start = 0; start < 2; ++start) {
        auto analytics = install();
        ASSERT_TRUE(eventually([&] { return consoleLinesWith("for writing") == static_cast<std::size_t>(start + 1); },
                               milliseconds(3000)));
        addSome(*analytics);
        run(100);
    }
    EXPECT_EQ(collector.stats()["requests"].size(), 0u) << "nothing goes from a queue that cannot let go of it";
    EXPECT_EQ(consoleLinesWith("cannot remove sent events"), 0u);

    sqlite3_exec(opened, "ROLLBACK", nullptr, nullptr, nullptr);
    held.reset();
    auto analytics = install();
    const std::size_t all = logged().size();
    ASSERT_TRUE(collector.waitFor([&](const json& s) { return eventsTaken(s) >= all; }));
    analytics.reset();
    EXPECT_EQ(withoutTimes(collector.stats()["accepted"]), withoutTimes(logged())) << "every event, each once";
}

TEST_F(SenderProbeTest, ADamagedQueueIsKeptAsideAndANewOneStarted) {
    const auto queueFile = documents() / CollectorSender::kQueueFile;
    std::string random(8192, '\0');
    std::mt19937 bytes(3);
    for (char& c : random) c = static_cast<char>(bytes());
    const std::function<void()> damages[] = {
        [&] { std::ofstream(queueFile, std::ios::binary) << random; },
        [&] {
            // A real queue cut short.
            {
                auto o = options("http://127.0.0.1:9");
                o.exitWait = milliseconds(0);
                auto analytics = install(std::move(o));
                for (int i = 0; i < 300; ++i) analytics->addDesignEvent("e:" + std::to_string(i), std::nullopt);
                run(200);
            }
            std::filesystem::resize_file(queueFile, std::filesystem::file_size(queueFile) / 2);
        },
    };
    for (std::size_t i = 0; i < std::size(damages); ++i) {
        SCOPED_TRACE(i);
        std::filesystem::remove_all(documents());
        std::filesystem::create_directories(documents());
        damages[i]();
        const std::string damaged = readAll(queueFile);
        LoopbackCollector fresh;
        auto analytics = install(options(fresh.endpoint()));
        addSome(*analytics);
        EXPECT_TRUE(fresh.waitFor([](const json& s) { return eventsTaken(s) == 6; })) << "the new queue sends";
        analytics.reset();
        EXPECT_EQ(readAll(documents() / (std::string(CollectorSender::kQueueFile) + ".bad1")), damaged);
        EXPECT_GE(consoleLinesWith("kept aside as analytics-queue.sqlite.bad1, a new queue is started"), 1u);
    }
}

TEST_F(SenderProbeTest, AReplyWithoutEndIsReadOnlyUpToItsBound) {
    collector.control({{"mode", "huge"}});
    auto o = options(collector.endpoint());
    o.requestTimeout = milliseconds(20000);
    auto analytics = install(std::move(o));
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 1; }));
    addSome(*analytics);
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 6; }))
        << "the next batch went: the first reply was let go";
    analytics.reset();
    const json stats = collector.stats();
    // Counted by event, not by request: a loaded machine may send the five in two batches.
    std::size_t sent = 0;
    for (const auto& request : stats["requests"]) sent += request["events"].get<std::size_t>();
    EXPECT_EQ(sent, 6u) << "a 200 cut short is still taken, not sent again";
    // What the socket buffers took before the sender let go, not gigabytes.
    EXPECT_LT(stats["hugeSent"].get<double>(), 64.0 * 1024 * 1024);
}

TEST_F(SenderProbeTest, EveryBodyStaysWithinTheCollectorsLimit) {
    {
        // A run that could not send leaves 2.5 MB of events that compress little.
        auto o = options("http://127.0.0.1:9");
        o.exitWait = milliseconds(0);
        auto offline = install(std::move(o));
        std::mt19937 random(5);
        for (int i = 0; i < 400; ++i) {
            std::string text(8000, ' ');
            for (char& c : text) c = static_cast<char>(0x21 + random() % 94);
            offline->addErrorEvent("Debug", text);
        }
        run(300);
    }
    // Over the limit the collector answers 413, over twice the limit not at all.
    collector.control({{"largestBody", 1 << 20}});
    auto analytics = install();
    ASSERT_TRUE(collector.waitFor([](const json& s) { return eventsTaken(s) == 402; }, milliseconds(10000)));
    analytics.reset();
    std::size_t sentBytes = 0;
    const json requests = collector.stats()["requests"];
    for (const auto& request : requests) {
        EXPECT_LE(request["sentBytes"].get<std::size_t>(), std::size_t{1} << 20);
        sentBytes += request["sentBytes"].get<std::size_t>();
    }
    EXPECT_GT(sentBytes, std::size_t{1} << 21) << "more than two bodies' worth went";
}

}  // namespace
