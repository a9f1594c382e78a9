/*
 * Checks the analytics log that stands in for a remote collector: what each event looks like, how
 * long events are kept and what must not reach the disk. A test calls install(), drives the clock
 * and system events through the inherited runtime, then compares the events held in memory with
 * the lines of the log file. Starting a LocalAnalytics writes a "user" event first, so event
 * counts here are one higher than the events a test adds. Building a second instance over the same
 * documents folder plays the part of a later run of the game.
 */
#include "engine/plugins/LocalAnalytics.h"

#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include "PluginFixture.h"

using eng::LocalAnalytics;
using nlohmann::json;

namespace {

class LocalAnalyticsTest : public PluginTest {
protected:
    LocalAnalyticsTest() : PluginTest(device("android")) {}

    // Fixes both sources of variation, the ids and the wall clock, so that tests can compare exact
    // values. Engine time zero maps to 1700000000, and an event at 2.5 s is stamped 1700000002.
    static LocalAnalytics::Options seeded(std::uint64_t seed = 7) {
        LocalAnalytics::Options options;
        options.idSeed = seed;
        options.epochSecondsAtClockZero = 1700000000;
        return options;
    }
    // Resource currencies, item types and the build are set before initialize(), which opens the
    // session and logs its first event. Both keys are absent here, so tests about keys have to set
    // up their own instance.
    std::unique_ptr<LocalAnalytics> install(LocalAnalytics::Options options = seeded(7)) {
        auto analytics = std::make_unique<LocalAnalytics>(options);
        analytics->configureAvailableResourceCurrencies({"coin"});
        analytics->configureAvailableResourceItemTypes({"game", "continue"});
        analytics->configureBuild("1.0.0");
        analytics->initialize(std::nullopt, std::nullopt);
        return analytics;
    }
    // Reads the file afresh on each call. A last line without a newline is returned too, so a
    // half-written record would show up in the count.
    std::vector<std::string> logLines() const {
        std::ifstream in(documents() / LocalAnalytics::kLogFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static void writeText(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // Gathers paths as well as contents, and from the whole test folder rather than the documents
    // alone, so a search also covers file names and any side files.
    std::string everythingWritten() const {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            all += entry.path().string() + "\n";
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }
};

TEST_F(LocalAnalyticsTest, EachCategoryHasTheCollectorsShape) {
    auto analytics = install();
    run(2500);
    analytics->addDesignEvent("ads:full", std::nullopt);
    analytics->addDesignEvent("option:option2", 3.0);
    analytics->addProgressionEvent("Complete", "stage1", 42);
    analytics->addResourceEvent("Source", "coin", 12, "game", "game");
    analytics->addResourceEvent("Sink", "coin", 100, "continue", "continue");
    analytics->addErrorEvent("Critical", "@game boom");
    // Outside the configured item types, as the SDK does: dropped.
    analytics->addResourceEvent("Source", "coin", 5, "endStage", "endStage");

    const auto& events = analytics->events();
    // The session start and the six accepted events; the "endStage" resource event leaves no
    // trace.
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0]["category"], "user");  // the session opens with it
    // Ids are the parts joined with colons, for resources in the order flow, currency, item type,
    // item id. A sink's amount turns negative (100 becomes -100), and the severity is lowercased.
    const json expected[] = {
        {{"category", "design"}, {"event_id", "ads:full"}},
        {{"category", "design"}, {"event_id", "option:option2"}, {"value", 3.0}},
        {{"category", "progression"}, {"event_id", "Complete:stage1"}, {"attempt_num", 1}, {"score", 42}},
        {{"category", "resource"}, {"event_id", "Source:coin:game:game"}, {"amount", 12.0}},
        {{"category", "resource"}, {"event_id", "Sink:coin:continue:continue"}, {"amount", -100.0}},
        {{"category", "error"}, {"severity", "critical"}, {"message", "@game boom"}},
    };
    const std::vector<std::string> annotations = {"v", "user_id", "session_id", "session_num", "client_ts",
                                                  "platform", "os_version", "device", "manufacturer",
                                                  "sdk_version", "build"};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        json event = events[i + 1];
        SCOPED_TRACE(event.dump());
        EXPECT_EQ(event["v"], 2);
        EXPECT_EQ(event["client_ts"], 1700000002);  // the engine clock stood at 2.5 s
        EXPECT_EQ(event["platform"], "android");
        EXPECT_EQ(event["build"], "1.0.0");
        EXPECT_EQ(event["session_num"], 1);
        // With the shared annotations removed, the rest must equal the expected object exactly, so
        // an unexpected extra field fails the test as surely as a missing one.
        for (const auto& key : annotations) event.erase(key);
        EXPECT_EQ(event, expected[i]);
    }
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), events.size());
    EXPECT_EQ(json::parse(lines.back()), events.back());
}

TEST_F(LocalAnalyticsTest, IdsFollowTheSeedAndTheUserIdIsKeptPerInstall) {
    std::string firstUser, firstSession;
    {
        auto analytics = install();
        firstUser = analytics->userId();
        firstSession = analytics->sessionId();
        EXPECT_EQ(analytics->sessionNum(), 1);
        // The text form is 8-4-4-4-12 hex digits with four hyphens, 36 characters. Index 14
        // follows 8 + 1 + 4 + 1 characters and holds the version digit.
        EXPECT_EQ(firstUser.size(), 36u);
        EXPECT_EQ(firstUser[14], '4');  // a version 4 UUID
    }
    auto again = install();
    EXPECT_EQ(again->userId(), firstUser);
    EXPECT_EQ(again->sessionNum(), 2);
    EXPECT_NE(again->sessionId(), firstSession);
    EXPECT_EQ(logLines().size(), 2u);  // one session start per run, the log goes on

    // Another install with the same seed makes the same ids: headless runs repeat exactly.
    std::filesystem::remove(documents() / LocalAnalytics::kStateFile);
    // Without the state file the user id has to be generated again, and seed 7 leads to the same
    // one.
    EXPECT_EQ(install()->userId(), firstUser);
}

TEST_F(LocalAnalyticsTest, KeepsTheNewest10000EventsCuttingTheOldestInBatches) {
    auto analytics = install();
    struct stat before {}, after {};
    // The session start and 10,998 events: one line short of the cut.
    for (int i = 1; i <= 10998; ++i) analytics->addDesignEvent("e:" + std::to_string(i), std::nullopt);
    // The inode identifies the file itself: appending keeps it, while putting a new file in its
    // place changes it. Comparing it before and after reveals the rewrite.
    ASSERT_EQ(::stat((documents() / LocalAnalytics::kLogFile).c_str(), &before), 0);
    EXPECT_EQ(logLines().size(), 10999u);  // appended to, never rewritten on the way
    analytics->addDesignEvent("e:10999", std::nullopt);
    for (int i = 11000; i <= 11005; ++i) analytics->addDesignEvent("e:" + std::to_string(i), std::nullopt);
    ASSERT_EQ(::stat((documents() / LocalAnalytics::kLogFile).c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);  // the one cut, at 11,000 lines

    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 10006u);  // the newest 10,000 at the cut, and six since
    EXPECT_EQ(json::parse(lines.front())["event_id"], "e:1000");
    EXPECT_EQ(json::parse(lines.back())["event_id"], "e:11005");
    // The list in memory stays at 10,000 although the file is allowed to grow past that between
    // cuts.
    EXPECT_EQ(analytics->events().size(), 10000u);

    // A later run counts what the file already holds and goes on appending.
    auto next = install();
    // Only the new session start is added: 10,007 lines are still under the 11,000 that trigger a
    // cut.
    EXPECT_EQ(logLines().size(), 10007u);
    EXPECT_EQ(json::parse(logLines().back())["category"], "user");
}

TEST_F(LocalAnalyticsTest, AHalfWrittenLastLineIsCutAndTheNextEventStartsItsOwnLine) {
    const std::string whole = R"({"category":"design","event_id":"kept"})";
    // Imitates a run that stopped in the middle of a write. If the fragment stayed, the next
    // session start would be glued to it and both would be unreadable as JSON.
    writeText(documents() / LocalAnalytics::kLogFile, whole + "\n" + R"({"category":"des)");
    auto analytics = install();
    analytics->addDesignEvent("after", std::nullopt);
    const auto lines = logLines();
    // The kept line, the new session start and "after"; the fragment is gone.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], whole);
    for (const auto& line : lines) EXPECT_TRUE(json::accept(line)) << line;
    EXPECT_EQ(json::parse(lines[2])["event_id"], "after");
}

TEST_F(LocalAnalyticsTest, NeverWritesThroughASymbolicLink) {
    const auto outside = folder / "elsewhere.txt";
    writeText(outside, "not yours\n");
    std::filesystem::create_symlink(outside, documents() / LocalAnalytics::kLogFile);
    auto analytics = install();
    analytics->addDesignEvent("ads:full", std::nullopt);
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not yours\n");
    EXPECT_EQ(analytics->events().size(), 2u);  // the game's events go on all the same
}

TEST_F(LocalAnalyticsTest, GameKeyAndSecretAreNeverWritten) {
    const std::string key = "0123456789abcdef0123456789abcdef";
    const std::string secret = "fedcba9876543210fedcba9876543210fedcba98";
    // Built by hand because install() passes no keys. The keys then go into an error message and
    // an event id, two routes by which the game's own text could carry them to disk.
    auto analytics = std::make_unique<LocalAnalytics>(seeded());
    analytics->configureAvailableResourceCurrencies({"coin"});
    analytics->initialize(key, secret);
    EXPECT_TRUE(analytics->hasSenderKeys());
    analytics->addErrorEvent("Debug", "sender refused key " + key + " with " + secret);
    analytics->addDesignEvent("odd:" + secret, std::nullopt);

    const std::string written = everythingWritten();
    // Proves that the error event did reach the disk; otherwise the two searches below would pass
    // on an empty log.
    EXPECT_NE(written.find("sender refused key"), std::string::npos);
    EXPECT_EQ(written.find(key), std::string::npos);
    EXPECT_EQ(written.find(secret), std::string::npos);
    for (const auto& event : analytics->events()) EXPECT_EQ(event.dump().find(secret), std::string::npos);
}

TEST_F(LocalAnalyticsTest, ASecretFoundInItsOwnReplacementIsHiddenOnce) {
    auto analytics = std::make_unique<LocalAnalytics>(seeded());
    // Both one-letter keys occur in the replacement text "[hidden]" itself. Replacing one key
    // after the other would find the second inside the first one's replacement and expand it
    // again.
    analytics->initialize("d", "e");
    analytics->addErrorEvent("Debug", "hidden");
    // "hidden" is h, i, d, d, e, n: the d, d and e each become one "[hidden]", while "hi" and "n"
    // stay.
    EXPECT_EQ(analytics->events().back()["message"], "hi[hidden][hidden][hidden]n");
}

// Suspend, a short absence, suspend, a long one, then the end: the lengths count played time only.
TEST_F(LocalAnalyticsTest, SessionsEndWithTheirLengthAndALongAbsenceStartsANewOne) {
    auto analytics = install();
    auto system = [&](eng::SystemEvent event) { runtime.events().dispatchSystem(event); };
    run(3500);
    system(eng::SystemEvent::Suspend);
    system(eng::SystemEvent::Suspend);  // told twice, ended once
    run(5000);                          // back within the time-out: the same session
    system(eng::SystemEvent::Resume);
    run(2000);
    analytics->addDesignEvent("ads:full", std::nullopt);
    system(eng::SystemEvent::Suspend);
    run(LocalAnalytics::kSessionTimeoutMs);  // long enough: a new session on return
    system(eng::SystemEvent::Resume);
    run(1500);
    system(eng::SystemEvent::Exit);
    system(eng::SystemEvent::Exit);

    std::vector<std::string> shape;
    for (const auto& event : analytics->events()) {
        std::string line = event["category"].get<std::string>() + " " + std::to_string(event["session_num"].get<int>());
        if (event.contains("length")) line += " " + std::to_string(event["length"].get<int>());
        shape.push_back(line);
    }
    // Lengths are whole seconds, rounded down. The first end comes after 3.5 s (3), the second
    // after 3.5 + 2 = 5.5 s (5); counting the 5 s away would give 10. The second session lasts 1.5
    // s (1). Repeated Suspend and Exit add nothing.
    const std::vector<std::string> expected = {"user 1",   "session_end 1 3", "design 1", "session_end 1 5",
                                               "user 2",   "session_end 2 1"};
    EXPECT_EQ(shape, expected);
    const auto& events = analytics->events();
    // The short absence resumes the same session, so one session id can carry two session_end
    // events, the later with the longer length.
    EXPECT_EQ(events[1]["session_id"], events[3]["session_id"]);
    EXPECT_NE(events[3]["session_id"], events[4]["session_id"]);
    EXPECT_EQ(events[4]["session_id"], analytics->sessionId());

    // The next start counts on from the last session.
    analytics.reset();
    EXPECT_EQ(install()->sessionNum(), 3);
}

TEST_F(LocalAnalyticsTest, ALongErrorMessageIsCutBetweenCharacters) {
    auto analytics = install();
    // The two bytes of "é" are bytes 8192 and 8193. Cutting between them would leave invalid
    // UTF-8, so the whole character goes and 8191 letters remain.
    const std::string message = std::string(8191, 'a') + "\xc3\xa9" + std::string(10, 'b');  // "é" across the cut
    analytics->addErrorEvent("Debug", message);
    // 0xff never occurs in UTF-8, and the JSON library refuses to serialise such a string by
    // default. The event survives with U+FFFD, the bytes ef bf bd, in its place.
    analytics->addErrorEvent("Debug", std::string("bad \xff byte"));
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 3u) << "neither event lost";
    EXPECT_EQ(json::parse(lines[1])["message"], std::string(8191, 'a'));
    EXPECT_EQ(json::parse(lines[2])["message"], "bad \xef\xbf\xbd byte");
}

}  // namespace
