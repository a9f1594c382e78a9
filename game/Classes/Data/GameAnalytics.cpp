#include "Classes/Data/GameAnalytics.h"

#include <cmath>

#include "Classes/Data/UserManager.h"
#include "engine/PlainText.h"
#include "engine/Runtime.h"

namespace game {

namespace {
constexpr const char* kCurrency = "coin";
// The collector takes a build of at most 32 characters (its "short string").
constexpr std::size_t kMaxBuildBytes = 32;

// The build label from the version file: a save file's text goes into every event, so it is cut to
// the collector's limit here, where it enters them; text that is not plain gives no label at all.
std::optional<std::string> buildLabel(const nlohmann::json& version) {
    if (!version.is_array() || version.empty() || !version[0].is_string()) return std::nullopt;
    std::string label = eng::plainText::cut(version[0].get<std::string>(), kMaxBuildBytes);
    if (label.empty() || !eng::plainText::isPlain(label, kMaxBuildBytes)) return std::nullopt;
    return label;
}
}  // namespace

eng::AnalyticsPlugin* GameAnalytics::plugin() {
    return eng::rt().plugins().analytics.get();
}

GameAnalytics::GameAnalytics() {
    eng::AnalyticsPlugin* analytics = plugin();
    if (!analytics) return;
    analytics->configureAvailableResourceCurrencies({kCurrency});
    analytics->configureAvailableResourceItemTypes({"game", "continue"});
    if (const auto* user = eng::rt().registry().get<UserManager>("userManager")) {
        if (const auto build = buildLabel(user->version)) analytics->configureBuild(*build);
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
