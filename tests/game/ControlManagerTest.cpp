/*
 * Checks how touches and keys become directions for the snake in the three control modes, and when
 * the pause button counts as pressed. Mode 1 takes a swipe when it ends, mode 2 turns the snake at
 * the tap itself, and mode 3 follows a d-pad while the finger is down. In modes 1 and 3 the
 * command waits in controls().arrow, where -1 means none, until a frame hands it to the snake.
 * Directions run clockwise: 1 right, 2 down, 3 left, 4 up.
 */
#include <gtest/gtest.h>

#include "Classes/Data/Services.h"
#include "GameFixture.h"

namespace game::test {
namespace {

using eng::TouchPhase;

class ControlManagerTest : public GameFixture {
protected:
    // The mode is set before the game starts, and the sounds are cleared last so that countSound
    // sees only what the test's own input plays.
    void start(int mode) {
        setMode(mode);
        startGame();
        clearSounds();
    }
};

TEST_F(ControlManagerTest, TheDpadFollowsTheFingerWithItsDeadZone) {
    start(3);
    ASSERT_DOUBLE_EQ(controls().deadZone(), 25);
    touch(TouchPhase::Began, 300, 400);
    EXPECT_TRUE(controls().isDpadVisible());
    EXPECT_FLOAT_EQ(controls().dpad()->x, 300);
    EXPECT_EQ(controls().selectedIndex, games::ControlManager::mapIndex);
    struct Case {
        double dx, dy;
        int arrow;
    };
    // The rows belong to one touch and depend on their order: the row back in the centre expects
    // the 3 left by the row before. Each offset is measured from the start point, not from the
    // last move.
    const Case cases[] = {
        {25, 0, -1},   // exactly r away: inside the dead zone, no command
        {25, 25, 1},   // a diagonal counts as horizontal
        {0, -50, 4},   // up
        {-30, 10, 3},
        {0, 0, 3},     // back in the centre: the last direction stays
        {5, 60, 2},
    };
    for (const Case& c : cases) {
        touch(TouchPhase::Moved, 300 + c.dx, 400 + c.dy);
        EXPECT_EQ(controls().arrow, c.arrow) << c.dx << ", " << c.dy;
    }
    // The cursor leans r from the centre toward the direction.
    EXPECT_FLOAT_EQ(controls().cursor()->x, 300);
    // The direction is down, so the cursor sits at 400 + 25, straight below the centre, although
    // the finger is at (305, 460).
    EXPECT_FLOAT_EQ(controls().cursor()->y, 425);
    frame(10);
    EXPECT_EQ(snake().arrow, 2);
    EXPECT_EQ(controls().arrow, 2) << "held for as long as the finger is down";
    touch(TouchPhase::Ended, 305, 460);
    EXPECT_EQ(controls().arrow, -1);
    EXPECT_FALSE(controls().isDpadVisible());
    frame(10);
    EXPECT_EQ(snake().arrow, 2) << "the snake keeps its direction";
}

TEST_F(ControlManagerTest, ASwipeCommandsOneUpdateAndIsClearedInTheSameFrame) {
    start(1);
    touch(TouchPhase::Began, 100, 300);
    touch(TouchPhase::Moved, 150, 310);
    EXPECT_EQ(controls().arrow, -1) << "a swipe acts only when it ends";
    EXPECT_FALSE(controls().isDpadVisible());
    // Only the way from start to end counts, and its larger part, 100 against 30, makes it a swipe
    // to the right.
    touch(TouchPhase::Ended, 200, 330);  // 100 right, 30 down
    EXPECT_EQ(controls().arrow, 1);
    frame(10);
    EXPECT_EQ(snake().arrow, 1);
    EXPECT_EQ(controls().arrow, -1);
    // A swipe ending inside the dead zone changes nothing.
    touch(TouchPhase::Began, 100, 300);
    // 10 to the right and 10 up both stay below the dead zone of 25.
    touch(TouchPhase::Ended, 110, 290);
    EXPECT_EQ(controls().arrow, -1);
}

TEST_F(ControlManagerTest, ATapTurnsAQuarterTurnByTheHalfOfTheScreen) {
    start(2);
    touch(TouchPhase::Began, 320, 500);  // the centre counts as the right half
    // The snake sets off upward, so a quarter turn to the right gives 1. No frame is needed in
    // this mode.
    EXPECT_EQ(snake().arrow, 1);
    EXPECT_EQ(countSound("shot1"), 2) << "once from the tap, once from the turn";
    touch(TouchPhase::Moved, 500, 500);
    touch(TouchPhase::Ended, 500, 500);
    EXPECT_EQ(snake().arrow, 1) << "holding or dragging turns no further";
    touch(TouchPhase::Began, 319, 500);
    touch(TouchPhase::Ended, 319, 500);
    EXPECT_EQ(snake().arrow, 4);
}

TEST_F(ControlManagerTest, ThePauseButtonIsPressedOnlyByATouchThatEndsWhereItBegan) {
    start(3);
    frame(10);
    const auto& box = services::metaManager().uis.pauseButton;
    touch(TouchPhase::Began, box.x, box.y);
    EXPECT_EQ(controls().selectedIndex, 1);
    EXPECT_FALSE(controls().isDpadVisible());
    // Leaving the button drops it as the target, and coming back within the same touch does not
    // pick it up again.
    touch(TouchPhase::Moved, box.x + 100, box.y);
    touch(TouchPhase::Moved, box.x, box.y);
    touch(TouchPhase::Ended, box.x, box.y);
    EXPECT_EQ(game().status, games::GameStatus::Doing) << "slid off and back on: no press";
    touch(TouchPhase::Began, box.x, box.y);
    touch(TouchPhase::Ended, box.x, box.y);
    EXPECT_EQ(game().status, games::GameStatus::Pause);
    EXPECT_FALSE(controls().button("pause")->isVisible());
    EXPECT_EQ(controls().selectedIndex, -1);
}

TEST_F(ControlManagerTest, ADragOntoThePauseButtonLosesItsTargetButKeepsTheDirection) {
    start(3);
    const auto& box = services::metaManager().uis.pauseButton;
    touch(TouchPhase::Began, box.x - 100, box.y);
    touch(TouchPhase::Moved, box.x - 150, box.y);
    EXPECT_EQ(controls().arrow, 3);
    // The finger is now 100 to the right of where it began, which would mean direction 1 on the
    // d-pad. Losing the target stops the steering, so 3 stays.
    touch(TouchPhase::Moved, box.x, box.y);
    EXPECT_EQ(controls().selectedIndex, -1);
    EXPECT_EQ(controls().arrow, 3);
    touch(TouchPhase::Ended, box.x, box.y);
    EXPECT_EQ(game().status, games::GameStatus::Doing);
    EXPECT_TRUE(controls().isDpadVisible()) << "a touch that lost its target does not hide the d-pad";
}

TEST_F(ControlManagerTest, TouchesOutsideDoingAreDropped) {
    start(2);
    game().setStatus(games::GameStatus::Fail);
    touch(TouchPhase::Began, 500, 500);
    touch(TouchPhase::Ended, 500, 500);
    // In mode 2 this tap on the right half would have turned the snake from 4 to 1.
    EXPECT_EQ(snake().arrow, 4);
}

TEST_F(ControlManagerTest, ASystemEventCancelsAPressOfThePauseButton) {
    start(3);
    const auto& box = services::metaManager().uis.pauseButton;
    touch(TouchPhase::Began, box.x, box.y);
    // The event ends the touch and clears its target, so the real end that arrives later on the
    // same spot has nothing left to press.
    game().systemEvent(eng::SystemEvent::Suspend);
    EXPECT_EQ(controls().selectedIndex, -1);
    EXPECT_EQ(controls().status, "ended");
    touch(TouchPhase::Ended, box.x, box.y);
    EXPECT_EQ(game().status, games::GameStatus::Doing);
}

TEST_F(ControlManagerTest, HeldKeysSteerInModesOneAndThreeAndTurnInModeTwo) {
    start(1);
    controls().keyArrowDown(3);
    frame(10);
    EXPECT_EQ(snake().arrow, 3);
    frame(10);
    EXPECT_EQ(controls().arrow, -1) << "mode 1 clears it after every frame";
    // Key 3 is still down; the key pressed later wins.
    controls().keyArrowDown(2);
    frame(10);
    EXPECT_EQ(snake().arrow, 2) << "but a held key puts it back before every frame";
    controls().keyArrowUp(2);
    EXPECT_EQ(controls().arrow, -1);
    controls().keyPause();
    EXPECT_EQ(game().status, games::GameStatus::Pause);
    controls().keyArrowDown(1);
    EXPECT_EQ(controls().arrow, -1) << "keys count only in doing";
}

TEST_F(ControlManagerTest, AKeyTappedBetweenTwoFramesStillTurnsTheSnakeOnce) {
    for (const int mode : {1, 3}) {
        start(mode);
        // If the snake were already heading left, the check after the frame would prove nothing.
        ASSERT_NE(snake().arrow, 3);
        controls().keyArrowDown(3);
        // Released before any frame has run, the command must outlive its key, or a quick tap
        // would be lost.
        controls().keyArrowUp(3);
        frame(10);
        EXPECT_EQ(snake().arrow, 3) << "mode " << mode;
        EXPECT_EQ(controls().arrow, -1) << "mode " << mode << ": the tap is spent";
        controls().keyArrowDown(2);
        frame(10);
        // This key has already steered a frame, so its release clears the command at once instead
        // of keeping it for the next one.
        controls().keyArrowUp(2);
        EXPECT_EQ(controls().arrow, -1) << "mode " << mode << ": a key held through a frame ends on release";
        frame(10);
        EXPECT_EQ(snake().arrow, 2) << "mode " << mode;
    }
}

TEST_F(ControlManagerTest, LeftAndRightKeysTurnInTapMode) {
    start(2);
    controls().keyArrowDown(1);
    EXPECT_EQ(snake().arrow, 1);
    controls().keyArrowDown(3);
    controls().keyArrowDown(3);
    // Two quarter turns to the left lead from 1 over 4 to 3.
    EXPECT_EQ(snake().arrow, 3);
    controls().keyArrowDown(4);
    EXPECT_EQ(snake().arrow, 3) << "up and down do nothing in this mode";
    // Three turns with two sounds each make 6; the up key adds none.
    EXPECT_EQ(countSound("shot1"), 6);
}

}  // namespace
}  // namespace game::test
