#include "engine/plugins/LocalAnalytics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/Runtime.h"
#include "engine/SecretScrubber.h"

namespace eng {

namespace {
constexpr std::size_t kMaxMessageLength = 8192;  // the collector's limit for an error message
const std::vector<std::string> kSeverities = {"debug", "info", "warning", "error", "critical"};

std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// At most `bytes`, never in the middle of a UTF-8 character (a split one makes the line unwritable).
std::string cutAtCharacter(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    text.resize(end);
    return text;
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
}  // namespace

LocalAnalytics::LocalAnalytics() : LocalAnalytics(Options{}) {}

LocalAnalytics::LocalAnalytics(Options options) : LocalAnalytics(std::move(options), nullptr) {}

LocalAnalytics::LocalAnalytics(Options options, std::unique_ptr<AnalyticsSender> sender)
    : options_(std::move(options)), sender_(std::move(sender)) {}

// The sender goes first: it takes its last moment to send what it still has.
LocalAnalytics::~LocalAnalytics() {
    if (self_) *self_ = nullptr;
}

void LocalAnalytics::configureAvailableResourceCurrencies(const std::vector<std::string>& currencies) {
    currencies_ = currencies;
}

void LocalAnalytics::configureAvailableResourceItemTypes(const std::vector<std::string>& itemTypes) {
    itemTypes_ = itemTypes;
}

void LocalAnalytics::configureBuild(const std::string& build) { build_ = build; }

void LocalAnalytics::initialize(const std::optional<std::string>& gameKey, const std::optional<std::string>& secret) {
    // Empty values count as absent: a settings line "analytics.gameKey =" must not look like a key.
    gameKey_ = gameKey && !gameKey->empty() ? gameKey : std::nullopt;
    secret_ = secret && !secret->empty() ? secret : std::nullopt;
    if (sender_ && hasSenderKeys() && !started_) {
        const std::string platform =
            options_.platform.empty() ? analyticsPlatform(rt().device().platform()) : options_.platform;
        sender_->start(*gameKey_, *secret_,
                       {{"platform", platform},
                        {"os_version", options_.osVersion.empty() ? platform + " 1.0" : options_.osVersion},
                        {"sdk_version", kSdkVersion}});
        sending_ = true;
    }
    start();
}

void LocalAnalytics::systemEvent(SystemEvent event) {
    const double now = rt().now();
    switch (event) {
    case SystemEvent::Suspend:
        if (suspendedAt_ || ended_) return;
        endSession();
        ended_ = false;  // not over yet: the length so far is told, in case the app never comes back
        suspendedAt_ = now;
        break;
    case SystemEvent::Resume:
        if (ended_) {
            newSession();
        } else if (suspendedAt_) {
            if (now - *suspendedAt_ >= options_.sessionTimeoutMs) newSession();
            else since_ = now;  // the same session goes on; the time away is not played
        }
        suspendedAt_.reset();
        return;
    case SystemEvent::Exit:
        if (!ended_ && !suspendedAt_) endSession();
        ended_ = true;
        suspendedAt_.reset();
        break;
    default: return;
    }
    // Suspended or ending, the app gives the sender its chance to send what is queued.
    if (sending_) sender_->flushNow();
}

void LocalAnalytics::endSession() {
    const double now = rt().now();
    playedMs_ += std::max(0.0, now - since_);
    since_ = now;
    record({{"category", "session_end"}, {"length", static_cast<std::int64_t>(std::floor(playedMs_ / 1000))}});
    ended_ = true;
}

void LocalAnalytics::newSession() {
    ++sessionNum_;
    seedIds(static_cast<std::uint64_t>(sessionNum_));
    sessionId_ = makeUuid();
    saveState();
    playedMs_ = 0;
    since_ = rt().now();
    ended_ = false;
    suspendedAt_.reset();
    record({{"category", "user"}});  // the collector opens a session with this event
}

std::filesystem::path LocalAnalytics::folder() const { return rt().files().documentsDir(); }

std::string LocalAnalytics::makeUuid() {
    const std::uint64_t high = splitmix(idState_), low = splitmix(idState_);
    unsigned char bytes[16];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<unsigned char>(high >> (56 - 8 * i));
        bytes[8 + i] = static_cast<unsigned char>(low >> (56 - 8 * i));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string out;
    char hex[3];
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        out += hex;
    }
    return out;
}

void LocalAnalytics::seedIds(std::uint64_t salt) {
    if (options_.idSeed) {
        idState_ = *options_.idSeed ^ (salt * 0xd1b54a32d192ed03ULL);
    } else {
        std::random_device device;
        idState_ = (static_cast<std::uint64_t>(device()) << 32) ^ device() ^ salt;
    }
}

void LocalAnalytics::start() {
    if (started_) return;
    started_ = true;
    const JsonLoad state = rt().files().loadJson(kStateFile);
    if (state.status == LoadStatus::Ok && state.value.is_object()) {
        const nlohmann::json& s = state.value;
        if (s.contains("user_id") && s["user_id"].is_string()) userId_ = s["user_id"].get<std::string>();
        if (s.contains("session_num") && s["session_num"].is_number_integer())
            sessionNum_ = std::max(0, s["session_num"].get<int>());
        if (s.contains("attempts") && s["attempts"].is_object())
            for (const auto& [name, tries] : s["attempts"].items())
                if (tries.is_number_integer()) attempts_[name] = tries.get<int>();
    }
    if (userId_.empty()) {
        seedIds(0);
        userId_ = makeUuid();
    }
    // The log keeps the newest events; it is cut back once a tenth more have come.
    log_ = std::make_unique<AnalyticsLog>(folder() / kLogFile, options_.maxEvents,
                                          std::max<std::size_t>(options_.maxEvents / 10, 1), options_.appName);
    self_ = std::make_shared<LocalAnalytics*>(this);
    rt().events().addSystemListener([self = self_](SystemEvent event) {
        if (*self) (*self)->systemEvent(event);
    });
    newSession();
}

void LocalAnalytics::saveState() {
    rt().files().saveJson(kStateFile, {{"user_id", userId_}, {"session_num", sessionNum_}, {"attempts", attempts_}});
}

std::string LocalAnalytics::analyticsPlatform(const std::string& enginePlatform) {
    if (enginePlatform == "desktop") return "linux";
    if (enginePlatform == "web") return "webgl";
    return enginePlatform;
}

nlohmann::json LocalAnalytics::annotations() {
    const std::string platform = options_.platform.empty() ? analyticsPlatform(rt().device().platform()) : options_.platform;
    const auto seconds = static_cast<std::int64_t>(std::floor(rt().now() / 1000));
    nlohmann::json a = {
        {"v", 2},
        {"user_id", userId_},
        {"session_id", sessionId_},
        {"session_num", sessionNum_},
        {"client_ts", options_.epochSecondsAtClockZero + seconds},
        {"platform", platform},
        {"os_version", options_.osVersion.empty() ? platform + " 1.0" : options_.osVersion},
        {"device", options_.device},
        {"manufacturer", options_.manufacturer},
        {"sdk_version", kSdkVersion},
    };
    if (!build_.empty()) a["build"] = build_;
    return a;
}

std::string LocalAnalytics::scrub(std::string text) const { return hideSecrets(text, {gameKey_, secret_}); }

void LocalAnalytics::record(nlohmann::json event) {
    start();
    // An event after the app said it ends (a game that goes on after all) belongs to a new session.
    if (ended_ && event.value("category", "") != "session_end") newSession();
    nlohmann::json full = annotations();
    // Each text is scrubbed exactly once (a second pass would find a short secret in "[hidden]"), and
    // only then cut to the collector's length, so no part of a secret survives the cut.
    for (auto& [key, value] : event.items()) {
        if (!value.is_string()) {
            full[key] = value;
            continue;
        }
        std::string text = scrub(value.get<std::string>());
        if (key == "message") text = cutAtCharacter(std::move(text), kMaxMessageLength);
        full[key] = std::move(text);
    }
    // Text that is not UTF-8 (a caller's error message) is written with replacement characters rather
    // than losing the event.
    const std::string line = full.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    events_.push_back(nlohmann::json::parse(line));  // as logged: what a state dump shows can be written
    if (events_.size() > options_.maxEvents) events_.pop_front();
    // A log write that fails loses the local record only; the game and the sender go on either way.
    if (log_) log_->append(line);
    if (sending_) sender_->enqueue(line);
}

void LocalAnalytics::addDesignEvent(const std::string& eventId, std::optional<double> value) {
    nlohmann::json event = {{"category", "design"}, {"event_id", eventId}};
    if (value) event["value"] = *value;
    record(std::move(event));
}

void LocalAnalytics::addProgressionEvent(const std::string& status, const std::string& progression01,
                                         std::optional<int> score) {
    nlohmann::json event = {{"category", "progression"}, {"event_id", status + ":" + progression01}};
    if (status == "Complete" || status == "Fail") {
        // The collector counts tries of a progression up to and including the one that completes it.
        const int attempt = ++attempts_[progression01];
        event["attempt_num"] = attempt;
        if (status == "Complete") attempts_.erase(progression01);
        saveState();
    }
    if (score) event["score"] = *score;
    record(std::move(event));
}

void LocalAnalytics::addResourceEvent(const std::string& flowType, const std::string& currency, double amount,
                                      const std::string& itemType, const std::string& itemId) {
    // Like the SDK, an event outside the configured currencies and item types is dropped.
    if ((flowType != "Source" && flowType != "Sink") || !contains(currencies_, currency) ||
        !contains(itemTypes_, itemType) || itemId.empty() || !(amount > 0))
        return;
    record({{"category", "resource"},
            {"event_id", flowType + ":" + currency + ":" + itemType + ":" + itemId},
            {"amount", flowType == "Sink" ? -amount : amount}});
}

void LocalAnalytics::addErrorEvent(const std::string& severity, const std::string& message) {
    const std::string level = lowerCase(severity);
    if (!contains(kSeverities, level)) return;
    record({{"category", "error"}, {"severity", level}, {"message", message}});
}

}  // namespace eng
