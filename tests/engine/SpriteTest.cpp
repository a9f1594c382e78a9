#include "EngineFixture.h"

using namespace eng;

namespace {

// A 4 x 2 sheet of 32-unit frames (a 128 x 64 picture): frames 1-4 on the top row, 5-8 below.
class SpriteTest : public EngineTest {
protected:
    SpriteTest() {
        Texture t{7, 128, 64, "Res/Units/frog.png"};
        sheet = std::make_shared<ImageSheet>(
            t, 32, 32, 8,
            std::vector<SpriteSequence>{{"frog", {1, 2, 3, 4, 5}, 300, 1},
                                        {"idle1", {6, 7}, 200, 0},
                                        {"single", {8}, 100, 0}});
    }
    std::shared_ptr<ImageSheet> sheet;
};

}  // namespace

TEST_F(SpriteTest, FramesAreNumberedFromOneInReadingOrder) {
    EXPECT_EQ(sheet->frameRect(1).x, 0);
    EXPECT_EQ(sheet->frameRect(4).x, 96);
    EXPECT_EQ(sheet->frameRect(5).x, 0);
    EXPECT_EQ(sheet->frameRect(5).y, 32);
    EXPECT_EQ(sheet->frameRect(9).w, 0);  // past the last frame: empty
    EXPECT_EQ(sheet->frameRect(0).w, 0);
    // An image that ends after the rows its sequences show (only the top row here): the frames below
    // are empty, never a rectangle outside the picture.
    const ImageSheet shortSheet(Texture{8, 128, 32, "Res/Units/body.png"}, 32, 32, 8, {});
    EXPECT_EQ(shortSheet.frameRect(4).w, 32);
    EXPECT_EQ(shortSheet.frameRect(5).w, 0);
    // An image holding only frames 2, 6 and 7, side by side: each at its place, the rest empty.
    const ImageSheet packed(Texture{9, 128, 32, "Res/UIs/button.png"}, 32, 32, 8, {}, {2, 6, 7});
    EXPECT_EQ(packed.frameRect(2).x, 0);
    EXPECT_EQ(packed.frameRect(6).x, 32);
    EXPECT_EQ(packed.frameRect(7).x, 64);
    EXPECT_EQ(packed.frameRect(7).y, 0);
    EXPECT_EQ(packed.frameRect(1).w, 0);
    EXPECT_EQ(packed.frameRect(3).w, 0);
}

TEST_F(SpriteTest, ANewSpriteShowsFrameOneOfItsFirstSequenceAndDoesNotPlay) {
    Sprite& s = runtime.newSprite(nullptr, sheet, 10, 20);
    EXPECT_EQ(s.sequence(), "frog");
    EXPECT_EQ(s.frame(), 1);
    EXPECT_FALSE(s.isPlaying());
    run(500);
    EXPECT_EQ(s.frame(), 1);
    const auto& c = draw().at(0);
    EXPECT_EQ(c.kind, "sprite");
    EXPECT_EQ(c.frame, 1);
    EXPECT_EQ(c.width, 32);
}

TEST_F(SpriteTest, PlayOnceStopsOnTheLastFrameAndPlayingAgainStartsFromOne) {
    Sprite& s = runtime.newSprite(nullptr, sheet, 0, 0);
    s.play();
    step(59);
    EXPECT_EQ(s.frame(), 1);  // each of the five frames shows 60 ms
    step(1);
    EXPECT_EQ(s.frame(), 2);
    step(300);
    EXPECT_EQ(s.frame(), 5);
    EXPECT_FALSE(s.isPlaying());
    s.play();
    EXPECT_EQ(s.frame(), 1);
    step(60);
    EXPECT_EQ(s.frame(), 2);
}

TEST_F(SpriteTest, LoopCountZeroLoopsForEver) {
    Sprite& s = runtime.newSprite(nullptr, sheet, 0, 0);
    s.setSequence("idle1");
    s.play();
    step(100);
    EXPECT_EQ(s.sheetFrame(), 7);
    step(100);
    EXPECT_EQ(s.sheetFrame(), 6);
    step(10000 + 150);
    EXPECT_EQ(s.sheetFrame(), 7);
    EXPECT_TRUE(s.isPlaying());
    s.pause();
    step(100);
    EXPECT_EQ(s.sheetFrame(), 7);
}

TEST_F(SpriteTest, SetSequenceAndSetFrameFollowTheSheetRules) {
    Sprite& s = runtime.newSprite(nullptr, sheet, 0, 0);
    s.setSequence("idle1");
    EXPECT_EQ(s.sheetFrame(), 6);
    s.setFrame(2);
    EXPECT_EQ(s.sheetFrame(), 7);
    s.setFrame(5);  // past the last frame keeps the last
    EXPECT_EQ(s.frame(), 2);
    s.setSequence("single");
    s.setFrame(2);  // a one-frame button keeps its face when pressed
    EXPECT_EQ(s.sheetFrame(), 8);
    s.setSequence("consent");  // not on this sheet: nothing changes
    EXPECT_EQ(s.sequence(), "single");
    s.setSequence("frog");
    s.play();
    step(60);
    s.setSequence("idle1");  // shows frame 1 and stops
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.frame(), 1);
}

TEST_F(SpriteTest, ASpriteStartedByATweenCompletionCountsFromThatFrame) {
    Sprite& s = runtime.newSprite(nullptr, sheet, 0, 0);
    tweens.after(100, [&] { s.play(); });
    step(100);  // plays from here: this frame's time happened before it started
    EXPECT_EQ(s.frame(), 1);
    step(60);
    EXPECT_EQ(s.frame(), 2);
}

TEST_F(SpriteTest, ARemovedPlayingSpriteIsDroppedSafely) {
    Sprite& gone = runtime.newSprite(nullptr, sheet, 0, 0);
    Sprite& kept = runtime.newSprite(nullptr, sheet, 0, 0);
    for (Sprite* s : {&gone, &kept}) {
        s->setSequence("idle1");
        s->play();
    }
    step(10);
    gone.removeSelf();
    step(90);  // under ASan: the runtime's list must not touch the removed one
    EXPECT_EQ(kept.sheetFrame(), 7);
}
