#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class AnalyticsPlugin;
}

namespace game {

// The analytics service: the game's design, progression, resource and error events, sent through the
// platform's analytics plug-in. It holds no plug-in of its own and works the same when none is
// installed (a test that does not need one); error reports are also kept here for the harness.
class GameAnalytics {
public:
    struct ErrorReport {
        std::string severity;
        std::string message;
    };
    static constexpr std::size_t kMaxKeptErrors = 1000;
    // Deployment settings of the analytics service; they have no value in the code.
    static constexpr const char* kGameKeySetting = "analytics.gameKey";
    static constexpr const char* kSecretSetting = "analytics.secret";

    // Configures the plug-in (currency, item types, the build from the version file) and starts it.
    GameAnalytics();

    void design(const std::string& id, std::optional<double> value = std::nullopt);
    // `stage` 1 is sent as the progression "stage1".
    void progression(const std::string& status, int stage, std::optional<int> score);
    // A coin flow: negative amounts are spent ("Sink"), positive ones earned ("Source"); 0 sends nothing.
    // The kind is both the item type and the item id.
    void resource(double amount, const std::string& kind);
    // A non-fatal error report ("Critical", "Debug", ...), forwarded as an analytics error event.
    void error(const std::string& severity, const std::string& message);

    // The newest error reports of this run, oldest first.
    const std::vector<ErrorReport>& errors() const { return errors_; }

private:
    static eng::AnalyticsPlugin* plugin();

    std::vector<ErrorReport> errors_;
};

}  // namespace game
