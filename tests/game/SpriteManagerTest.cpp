/*
 * Checks that a SpriteManager has its sheets loaded and hands out sprites that share a sheet but
 * keep their own place, sequence and frame. Each test asks a manager built over a headless runtime
 * for sheets or sprites and reads their state back. No frame runs unless a test calls advance,
 * which moves the virtual clock by hand.
 */
#include <gtest/gtest.h>

#include "Classes/Data/SpriteCatalogue.h"
#include "Classes/Data/SpriteManager.h"
#include "TestApp.h"

namespace game::test {
namespace {

class SpriteManagerTest : public ::testing::Test {
protected:
    // Declared before `sprites`, so the runtime exists when the manager is built and is destroyed
    // after it.
    TestApp app;
    SpriteManager sprites;
};

TEST_F(SpriteManagerTest, LoadsEverySheetOnceInOrder) {
    EXPECT_EQ(sprites.sheetNames(), (std::vector<std::string>{"tile", "dpad", "option", "head", "body", "heart",
                                                              "frog", "button", "fire", "coin", "titleEN", "titleKO",
                                                              "heading"}));
    for (const auto& name : sprites.sheetNames()) {
        auto sheet = sprites.sheet(name);
        ASSERT_TRUE(sheet) << name;
        EXPECT_TRUE(sheet->texture().isLoaded()) << name;
        const std::string& path = sheet->texture().path;
        const std::string image = SpriteCatalogue::find(name)->image;
        // Only the tail is compared, so the folder that holds the bundle does not matter.
        EXPECT_EQ(path.substr(path.size() - image.size()), image) << name;
    }
    // Every sprite of a sheet shares the one loaded sheet.
    auto* a = sprites.getSprite("frog", nullptr, 0, 0);
    auto* b = sprites.getSprite("frog", nullptr, 0, 0);
    EXPECT_EQ(&a->sheet(), &b->sheet());
}

TEST_F(SpriteManagerTest, NewSpriteShowsTheFirstSequenceStillAtItsPlace) {
    eng::Group& group = app.rt->newGroup(nullptr);
    eng::Sprite* head = sprites.getSprite("head", &group, 12, 34);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->parent(), &group);
    EXPECT_FLOAT_EQ(head->x, 12);
    EXPECT_FLOAT_EQ(head->y, 34);
    EXPECT_EQ(head->sequence(), "idle1");
    EXPECT_EQ(head->sheetFrame(), 1);
    EXPECT_FALSE(head->isPlaying());

    // A null group puts the sprite on the stage.
    eng::Sprite* coin = sprites.getSprite("coin", nullptr, 0, 0);
    EXPECT_EQ(coin->parent(), &app.rt->stage());
}

TEST_F(SpriteManagerTest, UnknownSheetGivesNothing) {
    EXPECT_EQ(sprites.getSprite("dragon", nullptr, 0, 0), nullptr);
}

TEST_F(SpriteManagerTest, SpritesOfOneSheetAnimateIndependently) {
    eng::Sprite* playing = sprites.getSprite("coin", nullptr, 0, 0);
    eng::Sprite* still = sprites.getSprite("coin", nullptr, 0, 0);
    playing->play();
    app.advance(0);
    app.advance(130);
    EXPECT_EQ(playing->sheetFrame(), 3);
    EXPECT_EQ(still->sheetFrame(), 1);
}

TEST_F(SpriteManagerTest, MissingSequenceChangesNothing) {
    eng::Sprite* button = sprites.getSprite("button", nullptr, 0, 0);
    // No sequence is called "sound", so the first one, "pause", stays.
    button->setSequence("sound");
    EXPECT_EQ(button->sequence(), "pause");
    button->setSequence("soundOn");
    EXPECT_EQ(button->sheetFrame(), 2);
    // setFrame counts within the sequence, not on the sheet: frame 2 of "soundOn" is sheet frame
    // 34, though its first is 2.
    button->setFrame(2);
    EXPECT_EQ(button->sheetFrame(), 34);

    eng::Sprite* tile = sprites.getSprite("tile", nullptr, 0, 0);
    // A sequence's number is not its sheet frame either: number 5 shows frame 6.
    tile->setSequence(5);
    EXPECT_EQ(tile->sheetFrame(), 6);
    tile->setSequence("rock");
    EXPECT_EQ(tile->sheetFrame(), 5);
}

}  // namespace
}  // namespace game::test
