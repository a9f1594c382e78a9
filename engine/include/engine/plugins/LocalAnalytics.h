#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AnalyticsPlugin.h"
#include "engine/AnalyticsSender.h"
#include "engine/Events.h"
#include "engine/plugins/AnalyticsLog.h"

namespace eng {

// The embedded analytics plug-in: every event becomes the JSON object that GameAnalytics' collector
// REST API (v2) accepts, default annotations included, and is appended as one line to "analytics.jsonl"
// in the documents folder, which keeps the newest events only (AnalyticsLog). With a sender and both
// keys, each event is also handed to the sender, which carries it to the collector; nothing here talks
// to the network, and the events kept here (those a state dump shows) are the same either way.
//
// Sessions are counted as the collector's SDKs count them: a "user" event opens one; suspended or
// ending, the app sends "session_end" with the session's length in whole seconds of the engine clock
// (time in the background not counted); back after a long absence, a new session begins (a new id,
// the next session number, a new "user" event), after a short one the same goes on.
//
// The user id is made once per install and kept beside the log with the session count. Ids and
// timestamps never use the game's random generator: with an id seed (headless runs) every id follows
// from it, else the one-time user id and each session id come from the system's entropy. `client_ts`
// is the engine clock, counted from `epochSecondsAtClockZero`.
//
// The game key and secret are only held in memory and given to the sender; they are written nowhere
// and are blanked out of any text that would reach the log.
class LocalAnalytics : public AnalyticsPlugin {
public:
    struct Options {
        std::optional<std::uint64_t> idSeed;
        std::int64_t epochSecondsAtClockZero = 0;
        std::string platform;      // "ios"; empty: the engine's platform as the collector names it
        std::string osVersion;     // "android 14"; empty: the platform name with a neutral version
        std::string device = "unknown";
        std::string manufacturer = "unknown";
        std::size_t maxEvents = 10000;
        std::string appName = "app";  // begins its console lines
        // Back after at least this long in the background, the player starts a new session.
        double sessionTimeoutMs = kSessionTimeoutMs;
    };
    static constexpr const char* kLogFile = "analytics.jsonl";
    static constexpr const char* kStateFile = "analytics-user.json";
    static constexpr const char* kSdkVersion = "rest api v2";
    static constexpr double kSessionTimeoutMs = 20000;

    LocalAnalytics();
    explicit LocalAnalytics(Options options);
    // The sender gets the keys at `initialize` (when both are given) and every event after.
    LocalAnalytics(Options options, std::unique_ptr<AnalyticsSender> sender);
    ~LocalAnalytics() override;

    void configureAvailableResourceCurrencies(const std::vector<std::string>& currencies) override;
    void configureAvailableResourceItemTypes(const std::vector<std::string>& itemTypes) override;
    void configureBuild(const std::string& build) override;
    void initialize(const std::optional<std::string>& gameKey, const std::optional<std::string>& secret) override;
    void addDesignEvent(const std::string& eventId, std::optional<double> value) override;
    void addProgressionEvent(const std::string& status, const std::string& progression01,
                             std::optional<int> score) override;
    void addResourceEvent(const std::string& flowType, const std::string& currency, double amount,
                          const std::string& itemType, const std::string& itemId) override;
    void addErrorEvent(const std::string& severity, const std::string& message) override;

    // This run's events, oldest first, as written.
    const std::deque<nlohmann::json>& events() const { return events_; }
    bool hasSenderKeys() const { return gameKey_.has_value() && secret_.has_value(); }
    const std::string& userId() const { return userId_; }
    const std::string& sessionId() const { return sessionId_; }
    int sessionNum() const { return sessionNum_; }
    // The platform names GameAnalytics knows ("desktop" runs as "linux", "web" as "webgl").
    static std::string analyticsPlatform(const std::string& enginePlatform);

private:
    void start();
    void saveState();
    nlohmann::json annotations();
    void record(nlohmann::json event);
    std::string scrub(std::string text) const;
    void systemEvent(SystemEvent event);
    void newSession();
    void seedIds(std::uint64_t salt);
    void endSession();
    std::string makeUuid();
    std::filesystem::path folder() const;

    Options options_;
    bool started_ = false;
    std::vector<std::string> currencies_, itemTypes_;
    std::string build_;
    std::optional<std::string> gameKey_, secret_;
    std::string userId_, sessionId_;
    int sessionNum_ = 0;
    std::uint64_t idState_ = 0;
    std::map<std::string, int> attempts_;  // progression tries since its last completion
    std::unique_ptr<AnalyticsLog> log_;
    // Shared with the system-event listener, which must not outlive it.
    std::shared_ptr<AnalyticsSender> sender_;
    bool sending_ = false;
    std::deque<nlohmann::json> events_;  // this run's, capped like the log
    // The session's clock (engine ms): time played before the last resume, and when that was.
    double playedMs_ = 0, since_ = 0;
    std::optional<double> suspendedAt_;
    bool ended_ = false;  // its session_end is sent; the next event or resume opens a new one
    std::shared_ptr<LocalAnalytics*> self_;  // what the system-event listener reaches this through
};

}  // namespace eng
