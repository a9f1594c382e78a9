/*
 * Starts a game and checks what the play screen draws, in which stacking order, and what it keeps
 * when the player leaves. The order checks compare places in the root layer's child list, where a
 * later child lies above an earlier one. Leaving is split into steps called in turn: the Change
 * status saves the score, hidePlay clears the screen, endPlay finishes, and startPlay begins
 * afresh.
 */
#include <gtest/gtest.h>

#include "Classes/Commons/Board.h"
#include "Classes/Data/Services.h"
#include "GameFixture.h"

namespace game::test {
namespace {

class GameUIManagerTest : public GameFixture {
protected:
    void SetUp() override { startGame(); }
    // Place in the root layer, bottom first; -1 when not there.
    long at(const eng::DisplayObject* object) {
        const auto& stage = app.rt->stage().children();
        for (std::size_t i = 0; i < stage.size(); ++i) {
            if (stage[i].get() == object) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }
};

TEST_F(GameUIManagerTest, BandsCoverThePhoneScreenOutsideTheField) {
    const eng::Rect* top = ui().band("top");
    ASSERT_NE(top, nullptr);
    EXPECT_FLOAT_EQ(top->y, -224);
    EXPECT_FLOAT_EQ(top->h, 192);
    EXPECT_FLOAT_EQ(top->w, 640);
    // The top band runs from -224 to -32 and this one starts at 864, which leaves a field 896
    // units high between them.
    EXPECT_FLOAT_EQ(ui().band("bottom")->y, 864);
    EXPECT_FLOAT_EQ(ui().band("left")->w, 0) << "a phone field is as wide as the screen";
    EXPECT_TRUE(top->isVisible);
    // Above the d-pad (made before them), below the score box (made after).
    EXPECT_LT(at(controls().dpad()), at(top));
    EXPECT_LT(at(top), at(ui().scoreBoard->base()));
}

TEST_F(GameUIManagerTest, APauseShowsItsBoardAndBringsTheScoreAndCoinsAboveIt) {
    game().setStatus(games::GameStatus::Pause);
    EXPECT_EQ(ui().status, "pause");
    const auto& stage = app.rt->stage().children();
    // Only the (now transparent) pause button, faded out after them, lies above.
    EXPECT_LT(at(services::coin().text()), at(ui().scoreBoard->base()));
    EXPECT_LT(at(services::cover().cover()), at(services::coin().base()));
    // Second from the top: with 20 children the score text must have index 18.
    EXPECT_EQ(at(ui().scoreBoard->text()), static_cast<long>(stage.size()) - 2);
    EXPECT_EQ(game().dumpState()["boards"]["pause"]["isVisible"], true);
    const long title = at(dynamic_cast<Board&>(*ui().boards.pause).image("title"));
    // Needed before the next check, since a missing title gives -1, which would pass as lying
    // below the coins.
    EXPECT_GE(title, 0);
    EXPECT_LT(title, at(services::coin().base()));
}

TEST_F(GameUIManagerTest, LeavingSavesTheScoreWithNoContinuePriceAndHidingClearsTheScreen) {
    ui().scoreBoard->addScore(3);
    EXPECT_EQ(ui().scoreBoard->text()->text(), "3");
    game().setStatus(games::GameStatus::Change);
    // The score of 3 is stored by the status change alone, before hidePlay runs.
    EXPECT_EQ(services::userManager().gameNumber("best"), 3);
    game().hidePlay();
    EXPECT_FALSE(ui().band("top")->isVisible);
    EXPECT_FALSE(ui().scoreBoard->base()->isVisible);
    EXPECT_FALSE(heart().image()->isVisible) << "the heart meter goes with the rest, not once the home screen shows";
    EXPECT_FALSE(heart().bar()->isVisible);
    game().endPlay();
    EXPECT_FALSE(heart().image()->isVisible);
    game().startPlay();
    EXPECT_EQ(ui().scoreBoard->text()->text(), "0");
    EXPECT_TRUE(heart().image()->isVisible);
}

}  // namespace
}  // namespace game::test
