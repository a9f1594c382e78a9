// A screen wider than tall: the game lays itself out in a portrait column of the screen's height, so
// the layout and the boards are those of a portrait phone.
#include <gtest/gtest.h>

#include "Classes/Data/Services.h"
#include "Classes/GameUIs/PauseBoard.h"
#include "Classes/Homes/ConsentBoard.h"
#include "Classes/Homes/UIManager.h"
#include "GameFixture.h"
#include "HomeFixture.h"
#include "engine/Letterbox.h"

namespace game::test {
namespace {

struct Screen {
    int width, height;
};
constexpr Screen kLandscape[] = {{1920, 1080}, {2560, 1440}, {2048, 1536}};

// What the platform reports for a screen of these pixels: its visible area in canvas units.
eng::DeviceInfo deviceOf(Screen screen) {
    const auto box = eng::Letterbox::fit(screen.width, screen.height);
    return TestApp::screen(static_cast<float>(box.visibleWidth), static_cast<float>(box.visibleHeight));
}

// The bottom of a board's text lies above the top of its higher button.
void expectTextAboveButtons(const Board& board, const std::string& what) {
    const eng::DisplayObject* text = board.image("text");
    ASSERT_NE(text, nullptr);
    const double textBottom = text->y + (1 - text->anchorY) * text->height() * text->yScale;
    for (const char* button : {"yesButton", "noButton"}) {
        const auto& box = board.pos.at(button);
        EXPECT_LT(textBottom, box[1] - box[3] / 2) << what << ": the text runs into " << button;
    }
}

std::string screenName(const ::testing::TestParamInfo<Screen>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class LandscapeGame : public GameFixture, public ::testing::WithParamInterface<Screen> {
protected:
    LandscapeGame() : GameFixture(deviceOf(GetParam())) {}
};

TEST_P(LandscapeGame, TheVisibleAreaIsPortraitAndThePauseTextStaysAboveItsButtons) {
    const MetaManager& meta = services::metaManager();
    EXPECT_GT(meta.ah, meta.aw);
    EXPECT_EQ(meta.mode, "phone");
    // The HUD stays beside the play field, not in the screen's far corners.
    EXPECT_GE(meta.uis.levelbase.x - meta.uis.levelbase.width / 2, meta.pos.map.left - 1);
    EXPECT_LE(meta.uis.pauseButton.x + meta.uis.pauseButton.width / 2, meta.pos.map.right + 1);
    expectTextAboveButtons(dynamic_cast<const Board&>(*ui().boards.pause), "pause board");
}

INSTANTIATE_TEST_SUITE_P(Screens, LandscapeGame, ::testing::ValuesIn(kLandscape), screenName);

class LandscapeHome : public ::testing::TestWithParam<Screen> {};

TEST_P(LandscapeHome, TheConsentTextStaysAboveItsButtons) {
    const eng::DeviceInfo device = deviceOf(GetParam());
    HomeFixture::Options options;
    options.width = device.visibleWidth;
    options.height = device.visibleHeight;
    HomeFixture home(options);
    ASSERT_NE(home.ui().board(), nullptr);
    expectTextAboveButtons(*home.ui().board(), "consent board");
}

INSTANTIATE_TEST_SUITE_P(Screens, LandscapeHome, ::testing::ValuesIn(kLandscape), screenName);

}  // namespace
}  // namespace game::test
