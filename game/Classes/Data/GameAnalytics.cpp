#include "Classes/Data/GameAnalytics.h"

#include <cmath>

#include "Classes/Data/UserManager.h"
#include "engine/Runtime.h"

namespace game {

namespace {
constexpr const char* kCurrency = "coin";
}

eng::AnalyticsPlugin* GameAnalytics::plugin() {
    return eng::rt().plugins().analytics.get();
}

GameAnalytics::GameAnalytics() {
    eng::AnalyticsPlugin* analytics = plugin();
    if (!analytics) return;
    analytics->configureAvailableResourceCurrencies({kCurrency});
    analytics->configureAvailableResourceItemTypes({"game", "continue"});
    if (const auto* user = eng::rt().registry().get<UserManager>("userManager")) {
        const nlohmann::json& version = user->version;
        if (version.is_array() && !version.empty() && version[0].is_string())
            analytics->configureBuild(version[0].get<std::string>());
    }
    const eng::Settings& settings = eng::rt().settings();
    analytics->initialize(settings.get(kGameKeySetting), settings.get(kSecretSetting));
}

void GameAnalytics::design(const std::string& id, std::optional<double> value) {
    if (eng::AnalyticsPlugin* analytics = plugin()) analytics->addDesignEvent(id, value);
}

void GameAnalytics::progression(const std::string& status, int stage, std::optional<int> score) {
    if (eng::AnalyticsPlugin* analytics = plugin())
        analytics->addProgressionEvent(status, "stage" + std::to_string(stage), score);
}

void GameAnalytics::resource(double amount, const std::string& kind) {
    if (amount == 0) return;  // a game that earned nothing is no coin flow
    eng::AnalyticsPlugin* analytics = plugin();
    if (!analytics) return;
    const char* flow = amount < 0 ? "Sink" : "Source";
    analytics->addResourceEvent(flow, kCurrency, std::fabs(amount), kind, kind);
}

void GameAnalytics::error(const std::string& severity, const std::string& message) {
    errors_.push_back({severity, message});
    // A fault that repeats every frame must not eat the memory: the oldest reports go first.
    if (errors_.size() > kMaxKeptErrors) errors_.erase(errors_.begin());
    if (eng::AnalyticsPlugin* analytics = plugin()) analytics->addErrorEvent(severity, message);
}

}  // namespace game
