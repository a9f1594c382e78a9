#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Homes/HomeManager.h"
#include "TestApp.h"
#include "engine/plugins/SimulatedRatePopup.h"
#include "engine/plugins/SimulatedTrackingPermission.h"
#include "engine/AnalyticsPlugin.h"

namespace game::test {

// Keeps the design events the game sends; ignores the rest.
class RecordingAnalytics : public eng::AnalyticsPlugin {
public:
    void configureAvailableResourceCurrencies(const std::vector<std::string>&) override {}
    void configureAvailableResourceItemTypes(const std::vector<std::string>&) override {}
    void configureBuild(const std::string&) override {}
    void initialize(const std::optional<std::string>&, const std::optional<std::string>&) override {}
    void addDesignEvent(const std::string& eventId, std::optional<double>) override { designs.push_back(eventId); }
    void addProgressionEvent(const std::string&, const std::string&, std::optional<int>) override {}
    void addResourceEvent(const std::string&, const std::string&, double, const std::string&,
                          const std::string&) override {}
    void addErrorEvent(const std::string&, const std::string&) override {}
    std::vector<std::string> designs;
};

// The home screen on a headless 640 x 1280 phone with the real bundle and services, entered straight
// after the services exist (no logo). The "Game" scene is an empty one that counts its visits.
class HomeFixture {
public:
    struct Options {
        std::string platform = "android";
        std::string language = "EN";
        std::optional<std::string> storedConsent;  // written to the option file before the services start
        std::optional<bool> storedSound;
        std::optional<std::string> trackingAnswer;  // the simulated tracking request's fixed answer
        float width = 640, height = 1280;           // the visible area, canvas units
        float safeHeight = 0;                        // the safe area's height; 0: the visible height
        std::function<void(TestApp&)> beforeServices;  // a step of the test's own before the services start
        bool savesKept = true;                       // false: a browser that cannot store
    };

    // The options of an install whose consent question was answered before (with `consent`).
    static Options answered(std::string consent = "consent") {
        Options options;
        options.storedConsent = std::move(consent);
        return options;
    }

    explicit HomeFixture(Options options);
    HomeFixture() : HomeFixture(Options{}) {}

    homes::HomeManager& home() const;
    homes::ControlManager& controls() const;
    homes::UIManager& ui() const;

    // Shows the home screen (from the game when a game was started).
    void showHome();
    void touch(eng::TouchPhase phase, double x, double y);
    void tap(double x, double y);
    // Moves the clock in frames of 10 ms.
    void run(double ms) { app.run(ms); }

    // Sound keys played so far ("board1"), in order.
    std::vector<std::string> sounds();
    std::string storedConsent() const;
    int gameVisits() const { return *gameVisits_; }

    eng::SimulatedRatePopup& rating() const;
    RecordingAnalytics& analytics() const;

    TestApp app;

private:
    std::shared_ptr<int> gameVisits_ = std::make_shared<int>(0);
};

// Canvas points of the home screen on the 640 x 1280 phone.
namespace at {
inline constexpr double soundX = 37.5, optionX = 105, consentX = 172.5, hudY = -224;
inline constexpr double reviewX = 590, reviewY = 764;
inline constexpr double boardX = 320, yesY = 569, noY = 689;
inline constexpr double backdropX = 320, backdropY = 900;  // below the tile area, on no button
}  // namespace at

}  // namespace game::test
