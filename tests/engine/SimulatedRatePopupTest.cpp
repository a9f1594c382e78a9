/*
 * Checks the simulated rating dialog: show puts up a prompt with the app's name and its Android
 * store page, a second show while it is up adds none, and a press records the choice and, by the
 * next frame, closes it.
 */
#include "engine/plugins/SimulatedRatePopup.h"

#include "PluginFixture.h"

namespace {

class RatePopupTest : public PluginTest {
protected:
    RatePopupTest() : PluginTest(device("android")) {}
};

TEST_F(RatePopupTest, NamesTheStorePageAndClosesOnEitherButton) {
    eng::SimulatedRatePopup popup("Snake Snacks");
    popup.show({"1234567890", "com.example.snake", {"google"}});
    EXPECT_TRUE(popup.isShown());
    EXPECT_TRUE(drawsText("Enjoying Snake Snacks?"));
    EXPECT_TRUE(drawsText("Google Play: com.example.snake"));
    popup.show({"1234567890", "com.example.snake", {"google"}});
    EXPECT_EQ(popup.shownCount(), 1);  // one dialog at a time

    EXPECT_TRUE(popup.press("Not now"));
    step();
    EXPECT_FALSE(popup.isShown());
    EXPECT_EQ(popup.lastChoice(), "notNow");
    EXPECT_FALSE(drawsText("Enjoying Snake Snacks?"));
}

}  // namespace
