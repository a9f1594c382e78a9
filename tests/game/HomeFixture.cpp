/*
 * Stands the real home scene up on a simulated device so that tests can press it and read its
 * state. The constructor first puts in place the option file, the plug-ins and the storage
 * behaviour, then creates the services, and only then registers the scenes and enters "Home". The
 * accessors look the scene's manager up on each call, and visits to the game scene go through a
 * counter the scene shares with the fixture.
 */
#include "HomeFixture.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "Classes/Data/Services.h"
#include "Scenes/Home.h"

namespace game::test {

namespace {

// The game scene as far as the home screen cares: it can be entered and left.
class CountingScene : public eng::Scene {
public:
    explicit CountingScene(std::shared_ptr<int> visits) : visits_(std::move(visits)) {}
    // Counts the Will phase alone, so that one entry adds one visit whatever other phases are
    // reported.
    void show(eng::ScenePhase phase) override {
        if (phase == eng::ScenePhase::Will) {
            ++*visits_;
        }
    }

private:
    std::shared_ptr<int> visits_;
};

eng::DeviceInfo homeDevice(const HomeFixture::Options& options) {
    eng::DeviceInfo device = TestApp::screen(options.width, options.height, options.platform, options.language);
    if (options.safeHeight > 0) device.safeHeight = options.safeHeight;
    return device;
}

}  // namespace

HomeFixture::HomeFixture(Options options) : app(homeDevice(options)) {
    if (options.beforeServices) options.beforeServices(app);
    // With neither value set, no option file is written here; answered() alone leads to
    // {"consent":"consent"}.
    if (options.storedConsent || options.storedSound) {
        nlohmann::json stored = nlohmann::json::object();
        if (options.storedConsent) {
            stored["consent"] = *options.storedConsent;
        }
        if (options.storedSound) {
            stored["sound"] = *options.storedSound;
        }
        // Only some keys: the save data fills in the rest.
        app.writeDocument("optionfile.json", stored.dump());
    }
    // Set before createServices, so the services start with these in place. rating() and
    // analytics() cast to exactly these types without a check, so a different type here would
    // break them.
    eng::Plugins& plugins = app.rt->plugins();
    plugins.tracking = std::make_unique<eng::SimulatedTrackingPermission>(options.trackingAnswer);
    plugins.rating = std::make_unique<eng::SimulatedRatePopup>();
    plugins.analytics = std::make_unique<RecordingAnalytics>();
    app.backend.setSavesKept(options.savesKept);
    app.createServices();

    eng::SceneManager& scenes = app.rt->scenes();
    scenes.add("Home", [] {
        return std::make_unique<Home>([](eng::Group& group) { return std::make_unique<homes::HomeManager>(group); });
    });
    // The factory holds its own copy of the shared pointer, so the counter does not depend on the
    // fixture's member staying alive.
    scenes.add("Game", [visits = gameVisits_] { return std::make_unique<CountingScene>(visits); });
    scenes.gotoScene("Home");
}

homes::HomeManager& HomeFixture::home() const {
    auto* scene = dynamic_cast<Home*>(app.rt->scenes().find("Home"));
    auto* manager = scene ? dynamic_cast<homes::HomeManager*>(scene->controller()) : nullptr;
    // A missing scene, a scene of another type and a foreign or absent controller all end as null
    // here, so one check covers them.
    if (!manager) {
        throw std::logic_error("the home scene has no HomeManager");
    }
    return *manager;
}

homes::ControlManager& HomeFixture::controls() const {
    return home().controlManager();
}

homes::UIManager& HomeFixture::ui() const {
    return home().uiManager();
}

void HomeFixture::showHome() {
    app.rt->scenes().gotoScene("Home");
}

void HomeFixture::touch(eng::TouchPhase phase, double x, double y) {
    app.rt->touch().inject(phase, x, y);
}

void HomeFixture::tap(double x, double y) {
    touch(eng::TouchPhase::Began, x, y);
    touch(eng::TouchPhase::Ended, x, y);
}

std::vector<std::string> HomeFixture::sounds() {
    std::vector<std::string> keys;
    for (const eng::headless::PlayedSound& played : app.backend.recordedAudio().played()) {
        // Drops folder and extension: a path ending in "frog1.mp3" gives "frog1".
        keys.push_back(std::filesystem::path(played.path).stem().string());
    }
    return keys;
}

std::string HomeFixture::storedConsent() const {
    const nlohmann::json& stored = services::userManager().getOption("consent");
    // Anything but a string, JSON null included, reads as "(absent)".
    return stored.is_string() ? stored.get<std::string>() : "(absent)";
}

eng::SimulatedRatePopup& HomeFixture::rating() const {
    return static_cast<eng::SimulatedRatePopup&>(*app.rt->plugins().rating);
}

}  // namespace game::test

namespace game::test {

RecordingAnalytics& HomeFixture::analytics() const {
    return static_cast<RecordingAnalytics&>(*app.rt->plugins().analytics);
}

}  // namespace game::test
