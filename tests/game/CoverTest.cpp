/*
 * Checks the dark layer and the panel that are shown and hidden together by setCoverVisible. The
 * layer fades over 500 ms while the panel comes and goes at once, so many checks stop at 250 ms,
 * halfway. A fade depends on the opacity left by the calls before, which makes the first show and
 * the first hide differ from later ones.
 */
#include <gtest/gtest.h>

#include "Classes/Commons/Cover.h"
#include "Classes/Data/MetaManager.h"
#include "TestApp.h"

namespace game::test {
namespace {

class CoverTest : public ::testing::Test {
protected:
    CoverTest() : cover(makeCover(app)) { app.advance(0); }
    // Static because it runs in the initialiser list, before the fixture is complete. The app it
    // uses is declared ahead of the cover reference and therefore already built.
    static Cover& makeCover(TestApp& app) {
        app.add<MetaManager>("metaManager");
        return app.add<Cover>("cover");
    }
    TestApp app;
    Cover& cover;
};

TEST_F(CoverTest, StartsHiddenOverTheWholeScreen) {
    EXPECT_FALSE(cover.cover()->isVisible);
    EXPECT_FALSE(cover.base()->isVisible);
    EXPECT_FLOAT_EQ(cover.cover()->alpha, 1);
    EXPECT_FLOAT_EQ(cover.cover()->h, 1280);
    EXPECT_FLOAT_EQ(cover.base()->w, 0.75f * 640);
    EXPECT_FLOAT_EQ(cover.base()->h, 896);
}

TEST_F(CoverTest, FirstShowIsThereAtOnceLaterShowsFadeIn) {
    cover.setCoverVisible(true);
    EXPECT_TRUE(cover.cover()->isVisible);
    EXPECT_TRUE(cover.base()->isVisible);
    // The layer starts out at opacity 1, so the first show has nothing to fade.
    EXPECT_FLOAT_EQ(cover.cover()->alpha, 1);
    app.advance(250);
    EXPECT_FLOAT_EQ(cover.cover()->alpha, 1);

    app.run(250);
    cover.setCoverVisible(false);
    EXPECT_FALSE(cover.base()->isVisible) << "the panel goes at once";
    EXPECT_TRUE(cover.cover()->isVisible);
    app.advance(250);
    EXPECT_NEAR(cover.cover()->alpha, 0.5, 1e-4);
    app.advance(250);
    EXPECT_FALSE(cover.cover()->isVisible);

    cover.setCoverVisible(true);
    EXPECT_FLOAT_EQ(cover.cover()->alpha, 0);
    app.advance(250);
    EXPECT_NEAR(cover.cover()->alpha, 0.5, 1e-4);
    app.advance(250);
    EXPECT_FLOAT_EQ(cover.cover()->alpha, 1);
    EXPECT_TRUE(cover.cover()->isVisible);
    EXPECT_TRUE(cover.base()->isVisible);
}

TEST_F(CoverTest, HideBeforeAnyShowFlashesTheLayerAndFadesItOut) {
    cover.setCoverVisible(false);
    // Hiding turns the layer on and fades it from its present opacity, here still the initial 1.
    EXPECT_TRUE(cover.cover()->isVisible);
    EXPECT_FLOAT_EQ(cover.cover()->alpha, 1);
    EXPECT_FALSE(cover.base()->isVisible);
    app.advance(250);
    EXPECT_NEAR(cover.cover()->alpha, 0.5, 1e-4);
    app.advance(250);
    EXPECT_FALSE(cover.cover()->isVisible);
    EXPECT_FLOAT_EQ(cover.cover()->alpha, 0);

    // A second hide shows the layer again, but at opacity 0: nothing is seen.
    cover.setCoverVisible(false);
    EXPECT_TRUE(cover.cover()->isVisible);
    EXPECT_FLOAT_EQ(cover.cover()->alpha, 0);
    app.advance(500);
    EXPECT_FALSE(cover.cover()->isVisible);
}

TEST_F(CoverTest, ComesToTheFrontOfTheRootLayer) {
    // Added after the cover, this rectangle lies above it until the show.
    auto& later = app.rt->newRect(nullptr, 0, 0, 10, 10);
    cover.setCoverVisible(true);
    const auto& root = app.rt->stage().children();
    ASSERT_GE(root.size(), 3u);
    // The layer has to come before the panel, or it would be drawn over it.
    EXPECT_EQ(root[root.size() - 2].get(), cover.cover());
    EXPECT_EQ(root.back().get(), cover.base());
    (void)later;
}

}  // namespace
}  // namespace game::test
