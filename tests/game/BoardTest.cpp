/*
 * Checks the show, hide and press behaviour of a board by feeding it touches directly and reading
 * what a recording subclass noted. The fixture creates the app's services first and then the
 * board; open() shows it and waits until it accepts touches. Tests depend on that order, because a
 * board that is still showing, hiding or closed ignores presses.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "Classes/Commons/Board.h"
#include "Classes/Data/Services.h"
#include "TestApp.h"

namespace game::test {
namespace {

// A board with the default layout, images and yes/no buttons that records its presses and what had
// sounded by then.
class RecordingBoard : public Board {
public:
    explicit RecordingBoard(std::function<std::vector<std::string>()> sounds)
        : Board("pause"), sounds_(std::move(sounds)) {}
    std::vector<int> presses;
    std::vector<std::string> lastSoundAtPress;
    int completions = 0;

protected:
    void initNames() override { names = {"title", "text"}; }
    // Runs at the end of a show and of a hide, so one full cycle counts 2. The board is unlocked
    // just in the first case, when it is visible.
    void completeBoard() override {
        ++completions;
        if (isVisible) {
            isCompleted = true;
        }
    }
    // The last sound is noted before the board is hidden, because hiding plays a board sound of
    // its own that would cover the button's.
    void pressButton(int index) override {
        presses.push_back(index);
        lastSoundAtPress.push_back(sounds_().empty() ? "" : sounds_().back());
        setBoardVisible(false);
    }

private:
    std::function<std::vector<std::string>()> sounds_;
};

class BoardTest : public ::testing::Test {
protected:
    BoardTest() {
        app.createServices();
        board = Board::make<RecordingBoard>([this] { return sounds(); });
    }
    std::vector<std::string> sounds() {
        std::vector<std::string> keys;
        for (const auto& played : app.backend.recordedAudio().played()) {
            keys.push_back(std::filesystem::path(played.path).stem().string());
        }
        return keys;
    }
    void touch(eng::TouchPhase phase, double x, double y) {
        eng::TouchEvent event;
        event.phase = phase;
        event.x = x;
        event.y = y;
        board->touchListener(event);
    }
    void tap(double x, double y) {
        touch(eng::TouchPhase::Began, x, y);
        touch(eng::TouchPhase::Ended, x, y);
    }
    // A failed ASSERT leaves this helper but not the test that called it, so later checks there
    // still run.
    void open() {
        board->setBoardVisible(true);
        app.run(500);
        ASSERT_TRUE(board->isCompleted);
    }

    static constexpr double x = 320, yesY = 569, noY = 689;
    TestApp app;
    // Declared after app so that the board is destroyed first, while the app it was built on still
    // exists.
    std::unique_ptr<RecordingBoard> board;
};

TEST_F(BoardTest, DefaultLayoutOnAPhone) {
    EXPECT_EQ(board->pos.at("title"), (std::vector<double>{320, -64, 400}));
    EXPECT_EQ(board->pos.at("text"), (std::vector<double>{320, 176, 24, 288}));
    EXPECT_EQ(board->pos.at("noButton"), (std::vector<double>{320, 689, 60, 60}));
    EXPECT_EQ(board->pos.at("yesButton"), (std::vector<double>{320, 569, 60, 60}));
    EXPECT_FALSE(board->image("text")->isVisible);
    EXPECT_FALSE(board->image("title")->isVisible);
}

// The waits of 100 and 450 ms add up to more than the 500 ms that open() allows for a show. The
// late release falls on a button of an unlocked board, so it is ignored because of where its touch
// began.
TEST_F(BoardTest, TouchesDuringTheShowAndTheHideAreIgnored) {
    board->setBoardVisible(true);
    EXPECT_TRUE(board->isVisible);
    app.run(100);
    tap(x, yesY);
    touch(eng::TouchPhase::Began, x, yesY);  // begins while locked ...
    app.run(450);
    ASSERT_TRUE(board->isCompleted);
    touch(eng::TouchPhase::Ended, x, yesY);  // ... and ends once open
    EXPECT_TRUE(board->presses.empty());
    EXPECT_EQ(board->getPressedIndex(x, yesY), 1);

    tap(x, noY);
    ASSERT_EQ(board->presses, std::vector<int>{2});
    EXPECT_FALSE(board->isVisible);
    tap(x, yesY);  // the board is hiding
    app.run(600);
    EXPECT_EQ(board->presses, std::vector<int>{2});
    EXPECT_EQ(board->completions, 2);
}

// The yes button is 60 high around y 569 and reaches down to 599, so 598 is still on it and 600 is
// off. Sliding off or a cancel drops the button for the rest of that touch, even if the finger
// returns.
TEST_F(BoardTest, OnlyATouchThatBeginsAndEndsOnTheSameButtonPressesIt) {
    open();
    touch(eng::TouchPhase::Began, x, 100);  // off every button
    touch(eng::TouchPhase::Ended, x, yesY);
    touch(eng::TouchPhase::Began, x, yesY);
    EXPECT_EQ(board->button("yes")->image()->frame(), 2) << "pressed look while the finger is down";
    touch(eng::TouchPhase::Moved, x, yesY + 29);  // still on it
    touch(eng::TouchPhase::Moved, x, yesY + 31);  // off
    EXPECT_EQ(board->button("yes")->image()->frame(), 1);
    touch(eng::TouchPhase::Moved, x, yesY);  // back on: the touch has lost its button
    touch(eng::TouchPhase::Ended, x, yesY);
    touch(eng::TouchPhase::Began, x, yesY);
    touch(eng::TouchPhase::Cancelled, x, yesY);
    touch(eng::TouchPhase::Ended, x, yesY);
    EXPECT_TRUE(board->presses.empty());
    tap(x, yesY);
    EXPECT_EQ(board->presses, std::vector<int>{1});
}

TEST_F(BoardTest, ATouchThatOutlivesAHideAndShowPressesNothing) {
    open();
    touch(eng::TouchPhase::Began, x, yesY);
    board->setBoardVisible(false);
    app.run(500);
    open();
    EXPECT_EQ(board->button("yes")->image()->frame(), 1) << "no pressed look left over";
    touch(eng::TouchPhase::Ended, x, yesY);
    EXPECT_TRUE(board->presses.empty());
}

// The no button moves to a centre of 589 and covers 559 to 619, while yes covers 539 to 599. The
// tap at 579 lies on both, and the higher index 2 wins.
TEST_F(BoardTest, OverlappingButtonsTheLaterOneWins) {
    board->pos["noButton"] = {x, yesY + 20, 60, 60};
    open();
    tap(x, yesY + 10);
    EXPECT_EQ(board->presses, std::vector<int>{2});
}

TEST_F(BoardTest, EveryShowAndHidePlaysBoardAndEveryPressButtonFirst) {
    open();
    tap(x, yesY);
    app.run(500);
    open();
    tap(x, noY);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"board1", "button1", "board1", "board1", "button1", "board1"}));
    EXPECT_EQ(board->lastSoundAtPress, (std::vector<std::string>{"button1", "button1"}));
}

// Showing this way skips the sounds and leaves isCompleted false, so getPressedIndex() gives -1
// even over a visible button.
TEST_F(BoardTest, SetVisibleIsImmediateAndLocked) {
    board->setVisible(true);
    EXPECT_TRUE(board->image("text")->isVisible);
    EXPECT_TRUE(board->button("yes")->isVisible());
    EXPECT_FALSE(board->isCompleted);
    EXPECT_EQ(board->getPressedIndex(x, yesY), -1);
    board->startPlay();
    EXPECT_FALSE(board->isVisible);
    EXPECT_FALSE(board->image("title")->isVisible);
    EXPECT_TRUE(sounds().empty());
}

// The name "close" matches no button of this board, so the call returns false and records no
// press.
TEST_F(BoardTest, KeyboardPressGoesThroughTheButtonProtocol) {
    EXPECT_FALSE(board->pressButtonNamed("yes")) << "locked while closed";
    open();
    EXPECT_FALSE(board->pressButtonNamed("close"));
    EXPECT_TRUE(board->pressButtonNamed("no"));
    EXPECT_EQ(board->presses, std::vector<int>{2});
    EXPECT_EQ(board->lastSoundAtPress, std::vector<std::string>{"button1"});
}

}  // namespace
}  // namespace game::test
