/*
 * Builds a game controller over the real services on a test app and drives it by hand, one clock
 * step at a time. The setup step comes first, then the fixed random seed, then the services and
 * the controller, so plug-ins and save files are in place when the services are created.
 */
#include "GameFixture.h"

#include <algorithm>
#include <filesystem>

#include "Classes/Data/Services.h"

namespace game::test {

GameFixture::GameFixture(eng::DeviceInfo device) : GameFixture(std::move(device), [](TestApp&) {}) {}

GameFixture::GameFixture(eng::DeviceInfo device, const std::function<void(TestApp&)>& beforeServices)
    : app(std::move(device)) {
    beforeServices(app);
    app.rt->random().seed(12345);
    app.createServices();
    eng::Group& baseGroup = app.rt->newGroup(nullptr);
    eng::Group& tileGroup = app.rt->newGroup(nullptr);
    baseGroup.toBack();
    game_ = std::make_unique<games::GameManager>(baseGroup, tileGroup);
}

GameFixture::~GameFixture() { game_.reset(); }

void GameFixture::setMode(int mode) { services::userManager().setOptions("button", mode); }

void GameFixture::startGame() {
    game_->startPlay();
    // Between the two calls, so that play begins on a field without rocks.
    tiles().rocks.clear();
    game_->readyPlay();
}

void GameFixture::frame(double ms) {
    // The order matters: the clock moves, the app's frame runs, and only then does the controller
    // update.
    app.backend.advance(ms);
    app.rt->frame();
    game_->updateFrame();
}

void GameFixture::run(double ms, double stepMs) {
    // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1 and would
    // otherwise run an eleventh frame. A length that isn't a multiple of the step is rounded up,
    // 505 ms to 51 frames of 10.
    for (double done = 0; done + 1e-9 < ms; done += stepMs) {
        frame(stepMs);
    }
}

std::vector<units::Frog*> GameFixture::creatures() {
    std::vector<units::Frog*> list;
    for (auto& unit : units().units) {
        if (auto* creature = dynamic_cast<units::Frog*>(unit.get())) {
            list.push_back(creature);
        }
    }
    return list;
}

std::vector<std::string> GameFixture::sounds() {
    std::vector<std::string> keys;
    const auto& played = app.backend.recordedAudio().played();
    // Starts at the mark left by clearSounds(), which hides earlier sounds without erasing the
    // record.
    for (std::size_t i = soundsBefore_; i < played.size(); ++i) {
        keys.push_back(std::filesystem::path(played[i].path).stem().string());
    }
    return keys;
}

long GameFixture::countSound(const std::string& key) {
    const auto keys = sounds();
    return std::count(keys.begin(), keys.end(), key);
}

}  // namespace game::test
