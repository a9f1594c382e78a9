#include "EngineFixture.h"

#include <fstream>

#include "engine/HiResImages.h"

using namespace eng;

namespace {

// A headless backend that reports a phone's letterbox scale.
class DenseBackend : public headless::HeadlessBackend {
public:
    explicit DenseBackend(double pixelsPerUnit) : pixelsPerUnit_(pixelsPerUnit) {}
    double pixelsPerUnit() const override { return pixelsPerUnit_; }

private:
    double pixelsPerUnit_;
};

// A bundle with a 128 x 64 sheet, optionally with its 256 x 128 "@2x", 384 x 192 "@3x" and 512 x 256
// "@4x" variants, and a runtime on a screen of the given density.
struct DenseBundle {
    DenseBundle(double pixelsPerUnit, bool withVariants) : backend(pixelsPerUnit) {
        writePngHeader(bundle.path() / "Res/Units/frog.png", 128, 64);
        if (withVariants) {
            writePngHeader(bundle.path() / "Res/Units/frog@2x.png", 256, 128);
            writePngHeader(bundle.path() / "Res/Units/frog@3x.png", 384, 192);
            writePngHeader(bundle.path() / "Res/Units/frog@4x.png", 512, 256);
        }
        runtime = std::make_unique<Runtime>(backend, RuntimeConfig{bundle.path(), documents.path() / "docs", {}});
    }
    TempDir bundle, documents;
    DenseBackend backend;
    std::unique_ptr<Runtime> runtime;
};

}  // namespace

TEST(HiResImages, VariantNameCarriesTheSuffixBeforeTheExtension) {
    EXPECT_EQ(HiResImages::variantPath("Res/Units/head.png", 4), "Res/Units/head@4x.png");
    EXPECT_EQ(HiResImages::variantPath("Res/Units/head.png", 2), "Res/Units/head@2x.png");
    EXPECT_EQ(HiResImages::variantPath("/abs/Res.d/logo.png", 4), "/abs/Res.d/logo@4x.png");
    EXPECT_EQ(HiResImages::variantPath("Res.d/logo", 2), "Res.d/logo@2x");  // a dot in a folder is no extension
    EXPECT_EQ(HiResImages::densityOf("Res/Units/head@2x.png"), 2);
    EXPECT_EQ(HiResImages::densityOf("Res/Units/head@4x.png"), 4);
    EXPECT_EQ(HiResImages::densityOf("Res/Units/head.png"), 1);
    EXPECT_EQ(HiResImages::densityOf("Res/Units@2x/head.png"), 1);
    EXPECT_EQ(HiResImages::basePath("Res/Units/head@4x.png"), "Res/Units/head.png");
    EXPECT_EQ(HiResImages::basePath("Res/Units/head.png"), "Res/Units/head.png");
}

// The nearest variant at or above the screen's density.
TEST(HiResImages, TheScreenTakesTheNearestDensityAboveItsOwn) {
    const std::pair<double, int> cases[] = {{0.5, 1}, {1.0, 1}, {1.125, 2}, {1.6875, 2}, {2.0, 2}, {2.4, 3},
                                            {3.0000001, 3}, {3.2, 4}, {3.375, 4}, {4.0, 4}, {6.75, 4}};
    for (const auto& [pixelsPerUnit, density] : cases) EXPECT_EQ(HiResImages::densityFor(pixelsPerUnit), density) << pixelsPerUnit;
}

TEST(HiResImages, TheVariantIsPickedOnlyWhenItExistsAndTheScreenIsDense) {
    struct Case {
        double pixelsPerUnit;
        bool withVariant;
        const char* path;
        float density;
    };
    const Case cases[] = {
        {3.375, true, "Res/Units/frog@4x.png", 4},  // 2160 x 4320 screen
        {2.4, true, "Res/Units/frog@3x.png", 3},     // 1536 x 2048 tablet
        {1.6875, true, "Res/Units/frog@2x.png", 2},  // 1080 x 2160 phone
        {1.0, true, "Res/Units/frog.png", 1},         // headless and small windows
        {3.0, false, "Res/Units/frog.png", 1},        // no variant in the bundle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixelsPerUnit << " px/unit, variant " << c.withVariant);
        DenseBundle b(c.pixelsPerUnit, c.withVariant);
        const Texture& t = b.runtime->texture("Res/Units/frog.png");
        ASSERT_TRUE(t.isLoaded());
        EXPECT_EQ(t.path, c.path);
        EXPECT_EQ(t.density, c.density);
        // The game sees the base size either way.
        EXPECT_EQ(t.width, 128);
        EXPECT_EQ(t.height, 64);
        EXPECT_EQ(t.pixelWidth(), static_cast<int>(128 * c.density));
    }
}

// A picture is as fine as the pixels it covers where it is drawn: the screen's density times its scale.
TEST(HiResImages, APictureDrawnSmallerOrLargerTakesTheArtOfThePixelsItCovers) {
    struct Case {
        double pixelsPerUnit, drawnScale;
        const char* path;
    };
    const Case cases[] = {
        {3.2, 0.3125, "Res/Units/frog.png"},     // a tablet's button, 40 units for a 128-unit frame
        {3.2, 0.6, "Res/Units/frog@2x.png"},     // its board heading
        {1.83, 1.56, "Res/Units/frog@3x.png"},   // a phone's creature, 50 units for a 32-unit frame
        {1.83, 3.0, "Res/Units/frog@4x.png"},    // a tile, 64 units for 32, at its largest
        {1.0, 2.0, "Res/Units/frog.png"},        // no more pixels than units (and headless): the base art
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixelsPerUnit << " px/unit, drawn at " << c.drawnScale);
        DenseBundle b(c.pixelsPerUnit, true);
        const Texture t = b.runtime->texture("Res/Units/frog.png", c.drawnScale);
        EXPECT_EQ(t.path, c.path);
        EXPECT_EQ(t.width, 128) << "the game sees the base size";
    }
}

TEST(HiResImages, AVariantTheRendererCannotLoadFallsBackToTheBasePicture) {
    DenseBundle b(3.0, false);
    // A file named like a variant that is no picture (as a texture over the device's limit fails).
    std::ofstream(b.bundle.path() / "Res/Units/frog@4x.png") << "not a png";
    std::vector<std::string> errors;
    b.runtime->events().addErrorListener([&](const std::string& m) { errors.push_back(m); });
    const Texture& t = b.runtime->texture("Res/Units/frog.png");
    EXPECT_TRUE(t.isLoaded());
    EXPECT_EQ(t.path, "Res/Units/frog.png");
    EXPECT_EQ(t.density, 1);
    EXPECT_TRUE(errors.empty());
}

TEST(HiResImages, DenseImagesAndSpritesKeepTheirCanvasSize) {
    DenseBundle b(3.375, true);
    Image& image = b.runtime->newImage(nullptr, "Res/Units/frog.png", 0, 0);
    EXPECT_EQ(image.width(), 128);
    EXPECT_EQ(image.height(), 64);
    auto sheet = std::make_shared<ImageSheet>(b.runtime->texture("Res/Units/frog.png"), 32, 32, 8,
                                              std::vector<SpriteSequence>{});
    Sprite& sprite = b.runtime->newSprite(nullptr, sheet, 0, 0);
    EXPECT_EQ(sprite.width(), 32);
    EXPECT_EQ(sprite.height(), 32);
    b.runtime->render();
    const auto& calls = b.backend.recorder().lastFrame();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].width, 128);
    EXPECT_EQ(calls[1].width, 32);
    EXPECT_EQ(calls[1].height, 32);
}

TEST(HiResImages, FrameRectanglesAreInTheDenseFilesPixels) {
    // The 4 x 2 grid of 32-unit frames of a 128 x 64 sheet, drawn from a 512 x 256 file.
    const ImageSheet sheet(Texture{3, 128, 64, "Res/Units/frog@4x.png", 4}, 32, 32, 8, {});
    struct Case {
        int frame;
        FrameRect rect;
    };
    const Case cases[] = {{1, {0, 0, 128, 128}}, {4, {384, 0, 128, 128}}, {6, {128, 128, 128, 128}}, {9, {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const FrameRect r = sheet.frameRect(c.frame);
        EXPECT_EQ(r.x, c.rect.x);
        EXPECT_EQ(r.y, c.rect.y);
        EXPECT_EQ(r.w, c.rect.w);
        EXPECT_EQ(r.h, c.rect.h);
    }
}
