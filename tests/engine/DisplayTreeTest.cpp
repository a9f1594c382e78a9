/*
 * Checks the display tree, its pictures and its text through a runtime on the headless backend.
 * Tests build objects with the runtime, change them, and call draw(), which renders one frame and
 * returns the recorded draw calls; object ids tie a call to its object. A null parent places an
 * object on the stage. Tests that depend on time move the virtual clock with step() and run(), and
 * those with pictures first write PNG headers into the bundle folder.
 */
#include <cmath>

#include "EngineFixture.h"

using namespace eng;

namespace {

// Keeps the order of the calls, so one comparison checks both which objects were drawn and in what
// order.
std::vector<std::uint64_t> ids(const std::vector<headless::DrawCall>& calls) {
    std::vector<std::uint64_t> out;
    for (const auto& c : calls) out.push_back(c.objectId);
    return out;
}

}  // namespace

// The group makes no call of its own; its child is drawn at the group's place. On the stage the
// order goes from a, g, c to g, c, a and then to c, g, a, which draws c, b, a.
TEST_F(EngineTest, DrawOrderFollowsTreeOrderAfterToFrontAndToBack) {
    Rect& a = runtime.newRect(nullptr, 0, 0, 10, 10);
    Group& g = runtime.newGroup(nullptr);
    Rect& b = runtime.newRect(&g, 0, 0, 10, 10);
    Rect& c = runtime.newRect(nullptr, 0, 0, 10, 10);
    EXPECT_EQ(ids(draw()), (std::vector{a.id(), b.id(), c.id()}));
    a.toFront();
    EXPECT_EQ(ids(draw()), (std::vector{b.id(), c.id(), a.id()}));
    c.toBack();
    EXPECT_EQ(ids(draw()), (std::vector{c.id(), b.id(), a.id()}));
}

TEST_F(EngineTest, RemovalsBetweenReorderingsKeepTheOrderOfTheRest) {
    Group& g = runtime.newGroup(nullptr);
    std::vector<Rect*> rects;
    for (int i = 0; i < 6; ++i) rects.push_back(&runtime.newRect(&g, 0, 0, 10, 10));
    const auto id = [&](int i) { return rects[static_cast<std::size_t>(i)]->id(); };
    // Copied before any removal, because removeSelf destroys the object and its pointer in `rects`
    // must not be followed afterwards.
    const std::uint64_t idsBefore[] = {id(0), id(1), id(2), id(3), id(4), id(5)};
    rects[1]->removeSelf();
    rects[4]->removeSelf();
    EXPECT_EQ(g.numChildren(), 4u);
    rects[5]->toBack();  // a reordering right after removals, before anything looked at the group
    rects[0]->removeSelf();
    Rect& added = runtime.newRect(&g, 0, 0, 10, 10);
    rects[2]->toFront();
    // Step by step: 0 2 3 5 after the two removals, 5 0 2 3 after toBack, 5 2 3 once 0 is gone, 5
    // 2 3 new after the addition, and 5 3 new 2 after toFront.
    EXPECT_EQ(ids(draw()), (std::vector{idsBefore[5], idsBefore[3], added.id(), idsBefore[2]}));
    EXPECT_EQ(g.numChildren(), 4u);
}

TEST_F(EngineTest, RemovingAGroupDestroysItsSubtreeAndKillsRefs) {
    Group& g = runtime.newGroup(nullptr);
    Rect& child = runtime.newRect(&g, 0, 0, 10, 10);
    // A Ref does not keep its object alive but turns false when it is destroyed, so it can be
    // tested after the removal where the plain references g and child cannot.
    Ref<DisplayObject> groupRef = g.ref(), childRef = child.ref();
    g.removeSelf();
    EXPECT_FALSE(groupRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(stage.numChildren(), 0u);
    EXPECT_TRUE(draw().empty());
}

TEST_F(EngineTest, HiddenAndTransparentSubtreesDrawNothingAndAlphaMultiplies) {
    Group& g = runtime.newGroup(nullptr);
    g.alpha = 0.5f;
    Rect& inner = runtime.newRect(&g, 0, 0, 10, 10);
    inner.alpha = 0.5f;
    Group& hidden = runtime.newGroup(nullptr);
    hidden.isVisible = false;
    runtime.newRect(&hidden, 0, 0, 10, 10);
    Rect& clear = runtime.newRect(nullptr, 0, 0, 10, 10);
    clear.alpha = 0;
    const auto& calls = draw();
    // Three rects exist, but one is under a hidden group and one has alpha 0. The one left carries
    // the product of its own alpha and its group's, 0.5 * 0.5 = 0.25.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].objectId, inner.id());
    EXPECT_FLOAT_EQ(calls[0].alpha, 0.25f);
}

TEST_F(EngineTest, WorldTransformCombinesPositionScaleRotationAndAnchor) {
    Group& g = runtime.newGroup(nullptr);
    g.x = 100;
    g.y = 50;
    g.xScale = g.yScale = 2;
    Rect& r = runtime.newRect(&g, 10, 0, 20, 10);
    r.anchorX = 0;  // left edge at x = 10 of the group
    r.rotation = 90;
    const auto& c = draw().at(0);
    // Box centre (10, 0) in the rect's own units, turned by 90 degrees: (0, 10); then +10 in x, times 2, +100.
    EXPECT_NEAR(c.x, 120, 1e-9);
    // The centre's 10 units down, times 2, plus the group's 50.
    EXPECT_NEAR(c.y, 70, 1e-9);
    // The size is scaled, 20 * 2 and 10 * 2, but not swapped by the quarter turn: the call gives
    // the unturned box and the rotation beside it.
    EXPECT_NEAR(c.width, 40, 1e-9);
    EXPECT_NEAR(c.height, 20, 1e-9);
    EXPECT_NEAR(c.rotation, 90, 1e-9);
}

TEST_F(EngineTest, ContainsPointUsesTheTransformedBox) {
    // Centred on its position, the box covers x 80 to 120 and y 95 to 105. Turned, it covers x 95
    // to 105 and y 80 to 120, so (119, 104) falls out and (100, 118) comes in.
    Rect& r = runtime.newRect(nullptr, 100, 100, 40, 10);
    EXPECT_TRUE(r.containsPoint(119, 104));
    EXPECT_FALSE(r.containsPoint(100, 110));
    r.rotation = 90;  // now 10 wide and 40 high
    EXPECT_FALSE(r.containsPoint(119, 104));
    EXPECT_TRUE(r.containsPoint(100, 118));
    Group& g = runtime.newGroup(nullptr);
    Rect& child = runtime.newRect(&g, 300, 300, 10, 10);
    // A group has no box of its own here: it contains a point through a visible child, and loses
    // it when that child is hidden.
    EXPECT_TRUE(g.containsPoint(300, 300));
    child.isVisible = false;
    EXPECT_FALSE(g.containsPoint(300, 300));
}

TEST_F(EngineTest, AdoptExistingMovesAnObjectBetweenGroups) {
    Group& a = runtime.newGroup(nullptr);
    Group& b = runtime.newGroup(nullptr);
    Rect& r = runtime.newRect(&a, 0, 0, 1, 1);
    b.adoptExisting(r);
    EXPECT_EQ(r.parent(), &b);
    EXPECT_EQ(a.numChildren(), 0u);
    // The call changes nothing: the group stays on the stage, where a loop in the tree would
    // otherwise arise.
    a.adoptExisting(a);  // a group cannot hold itself
    EXPECT_EQ(a.parent(), &stage);
}

TEST_F(EngineTest, APictureIsHeldWhileAnImageSheetOrHandleHoldsItAndLoadedAgainAfter) {
    writePngHeader(bundle.path() / "Res/pic.png", 48, 24);
    writePngHeader(bundle.path() / "Res/sheet.png", 64, 32);
    // Counts the pictures the recording renderer holds at the moment of the call, so it is asked
    // again after each release.
    const auto held = [&] { return backend.recorder().heldPictures().size(); };
    Image& a = runtime.newImage(nullptr, "Res/pic.png", 0, 0);
    Image& b = runtime.newImage(nullptr, "Res/pic.png", 0, 0);
    // The id is copied because both images are destroyed before it is compared.
    const int firstId = a.texture().id;
    EXPECT_EQ(held(), 1u) << "one load for both images";
    a.removeSelf();
    EXPECT_EQ(held(), 1u) << "the other image still shows it";
    b.removeSelf();
    EXPECT_EQ(held(), 0u);

    // A handle that is no display object (a screen keeping the next screen's pictures) holds it too.
    Texture kept = runtime.texture("Res/pic.png");
    EXPECT_NE(kept.id, firstId) << "loaded again after it was let go";
    Image& c = runtime.newImage(nullptr, "Res/pic.png", 0, 0);
    EXPECT_EQ(c.texture().id, kept.id);
    c.removeSelf();
    EXPECT_EQ(held(), 1u);
    // Assigning an empty Texture lets go of the last hold, as the image c is already removed.
    kept = Texture{};
    EXPECT_EQ(held(), 0u);

    // A sheet holds its picture for every sprite made from it, and as long as anyone keeps the sheet.
    auto sheet = std::make_shared<const ImageSheet>(runtime.texture("Res/sheet.png"), 32, 32, 2,
                                                    std::vector<SpriteSequence>{});
    Sprite& s = runtime.newSprite(nullptr, sheet, 0, 0);
    s.removeSelf();
    EXPECT_EQ(held(), 1u);
    // The sprite has given up its share of the sheet, so this pointer is the last owner and the
    // picture goes with it.
    sheet.reset();
    EXPECT_EQ(held(), 0u);
}

TEST_F(EngineTest, AWaitForDecodedPicturesEndsWhenTheyAreDecodedOrAtItsDeadline) {
    int ran = 0;
    runtime.whenPicturesDecoded(1000, [&] { ++ran; });
    EXPECT_EQ(ran, 1) << "nothing is being decoded: at once";
    backend.recorder().setPicturesDecoding(2);
    runtime.whenPicturesDecoded(1000, [&] { ++ran; });
    run(500);
    EXPECT_EQ(ran, 1);
    // The callback does not run on this call but in the next frame, which is why a step follows.
    backend.recorder().setPicturesDecoding(0);
    step(10);
    EXPECT_EQ(ran, 2);
    backend.recorder().setPicturesDecoding(1);
    runtime.whenPicturesDecoded(1000, [&] { ++ran; });
    // 99 frames of 10 ms stop just short of the 1000 ms deadline; the next two frames pass it.
    run(990);
    EXPECT_EQ(ran, 2);
    run(20);
    EXPECT_EQ(ran, 3) << "a decode that never ends holds nothing past the deadline";
}

TEST_F(EngineTest, ImagesLoadTheirPictureOnceAndMissingOnesShowAPlaceholderAndReportOnce) {
    writePngHeader(bundle.path() / "Res/pic.png", 48, 24);
    std::vector<std::string> errors;
    // Added before the first image is made, since the missing picture is reported only once.
    runtime.events().addErrorListener([&](const std::string& m) { errors.push_back(m); });

    Image& a = runtime.newImage(nullptr, "Res/pic.png", 10, 10);
    Image& b = runtime.newImage(nullptr, "Res/pic.png", 10, 10);
    EXPECT_EQ(a.width(), 48);
    EXPECT_EQ(a.height(), 24);
    EXPECT_EQ(a.texture().id, b.texture().id);

    Image& missing = runtime.newImage(nullptr, "Res/none.png", 0, 0);
    runtime.newImage(nullptr, "Res/none.png", 0, 0);
    EXPECT_FALSE(missing.texture().isLoaded());
    EXPECT_GT(missing.width(), 0);  // still seen on screen
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Res/none.png"), std::string::npos);
    const auto& calls = draw();
    // The two images without a picture are drawn too, so four objects give four calls but only one
    // error.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, "image");
    EXPECT_EQ(calls[0].detail, "Res/pic.png");
}

TEST_F(EngineTest, TextIsMeasuredByTheRendererAndItsRevisionFollowsChanges) {
    Text& t = runtime.newText(nullptr, {.text = "abcd", .fontSize = 20}, 0, 0);
    // The headless renderer counts 0.55 of the font size per character and 1.2 per line: 44 wide
    // and 24 high here.
    EXPECT_FLOAT_EQ(t.width(), 4 * 0.55f * 20);
    EXPECT_FLOAT_EQ(t.height(), 1.2f * 20);
    const auto rev = t.revision();
    t.setText("abcd");
    // Setting the same text again is no change, so whoever compares revisions has nothing to redo.
    EXPECT_EQ(t.revision(), rev);
    t.setText("\xED\x95\x9C\xEA\xB8\x80");  // two Korean syllables: two characters, not six bytes
    EXPECT_GT(t.revision(), rev);
    EXPECT_FLOAT_EQ(t.width(), 2 * 0.55f * 20);
    EXPECT_EQ(draw().at(0).detail, t.text());
}
