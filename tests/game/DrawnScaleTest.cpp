// The largest scale the catalogue gives each sheet and picture chooses how fine its art is on a dense
// screen: a scale below what the game draws would show magnified, soft art. Played from the logo
// through the home screen and its option board into a game (a frog and a poison eaten, the pause and
// the continue boards) on a phone and on a tablet, every frame's pictures are measured against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Classes/Data/MetaManager.h"
#include "Classes/Data/Services.h"
#include "Classes/Data/SpriteCatalogue.h"
#include "Classes/Games/GameKeys.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/GameStatus.h"
#include "Classes/Games/UnitManager.h"
#include "Classes/Units/Frog.h"
#include "Classes/Units/Poison.h"
#include "Classes/Units/Snake.h"
#include "Classes/Units/Toad.h"
#include "Classes/Homes/ControlManager.h"
#include "Classes/Homes/HomeManager.h"
#include "Main.h"
#include "TestApp.h"

namespace game::test {
namespace {

struct Screen {
    const char* name;
    float width, height;  // visible area, canvas units
};

std::string bundleName(const std::string& path) {
    const std::size_t at = path.rfind("Res/");
    return at == std::string::npos ? path : path.substr(at);
}

// What the catalogue says of a picture: the width its scale is measured against and its scale on a
// phone's layout; none for the logo, whose screen loads it at the size it draws.
struct Declared {
    double width = 0;
    double phoneScale = 0;
};

std::map<std::string, Declared> declaredScales() {
    std::map<std::string, Declared> declared;
    for (const SpriteCatalogue::Sheet& sheet : SpriteCatalogue::sheets()) {
        declared[sheet.image] = {static_cast<double>(sheet.frameWidth), sheet.drawnScale};
    }
    declared[SpriteCatalogue::failPicture.image] = {512, SpriteCatalogue::failPicture.drawnScale};
    return declared;
}

class DrawnScaleTest : public ::testing::TestWithParam<Screen> {
protected:
    DrawnScaleTest() : app(TestApp::screen(GetParam().width, GetParam().height, "android")) {}

    void SetUp() override {
        app.writeDocument("optionfile.json", R"({"consent": "consent"})");
        startApp(2024);
    }

    // Frames of 10 ms, each frame's pictures measured.
    void play(double ms) {
        for (double t = 0; t < ms; t += 10) {
            app.advance(10);
            app.rt->render();
            for (const auto& call : app.backend.recorder().lastFrame()) {
                if (call.kind != "image" && call.kind != "sprite") continue;
                const auto found = declared.find(bundleName(call.detail));
                if (found == declared.end()) continue;
                double& largest = drawn[found->first];
                largest = std::max(largest, std::abs(call.width) / found->second.width);
            }
        }
    }
    void tap(double x, double y) {
        app.rt->touch().inject(eng::TouchPhase::Began, x, y);
        app.rt->touch().inject(eng::TouchPhase::Ended, x, y);
    }
    // A creature of kind T a little ahead of the snake's head, which heads up, hopping towards it.
    template <class T>
    void placeAhead(games::UnitManager& units, const std::string& name) {
        const units::Snake& snake = *units.getSnake();
        units.units.push_back(units::Frog::build<T>({&units, 0, snake.x, snake.y - 30, 2, name}));
    }

    TestApp app;
    const std::map<std::string, Declared> declared = declaredScales();
    std::map<std::string, double> drawn;  // the largest scale each picture was drawn at
};

TEST_P(DrawnScaleTest, NoPictureIsDrawnLargerThanTheCatalogueSays) {
    play(4000);  // the logo and the fade to the home screen
    ASSERT_EQ(app.rt->scenes().currentName().value_or(""), "Home");
    const double layoutScale = services::metaManager().pictureScale();
    // The option board opened and closed: its pictures and buttons pop in.
    const PressButton& option = *findHomeManager()->controlManager().buttons.at("option");
    tap(option.x, option.y);
    play(1500);
    findHomeManager()->onKey(Key::Pause);
    play(1500);
    tap(320, 320);  // into a game
    ASSERT_EQ(app.rt->scenes().currentName().value_or(""), "Game");
    games::GameManager& manager = *findGameManager();
    // A finger on the field: the d-pad under it.
    app.rt->touch().inject(eng::TouchPhase::Began, 320, 700);
    play(500);
    app.rt->touch().inject(eng::TouchPhase::Ended, 320, 700);
    placeAhead<units::Frog>(*manager.unitManager, "frog");
    play(1500);
    placeAhead<units::Poison>(*manager.unitManager, "poison");
    play(2000);
    manager.setStatus(games::GameStatus::Pause);
    play(1500);
    games::onGameKey(manager, Key::Pause, true);  // on with the game
    games::onGameKey(manager, Key::Pause, false);
    play(1000);
    placeAhead<units::Toad>(*manager.unitManager, "toad");  // the snake dies in its bursts of fire
    play(5000);
    ASSERT_EQ(manager.status, games::GameStatus::Result);

    for (const auto& [picture, scale] : drawn) {
        const double allowed = declared.at(picture).phoneScale * layoutScale;
        EXPECT_LE(scale, allowed * 1.001) << picture << " drawn at " << scale << ", larger than its art is chosen for";
    }
    for (const char* shown : {"Res/UIs/tile.png", "Res/UIs/dpad.png", "Res/UIs/option.png", "Res/Units/head.png",
                              "Res/Units/body.png", "Res/UIs/heart.png", "Res/Units/frog.png", "Res/UIs/button.png",
                              "Res/UIs/fire.png", "Res/UIs/coin.png", "Res/Titles/titleEN.png", "Res/Titles/heading.png",
                              "Res/Titles/fail.png"}) {
        EXPECT_TRUE(drawn.count(shown)) << shown << " was never drawn: the play missed it";
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawnScaleTest,
                         ::testing::Values(Screen{"phone", 640, 1280}, Screen{"tablet", 640, 853.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
