#pragma once

#include <string>

namespace eng {

// Dense screens get a finer drawing of a picture when the bundle has one: "Res/Units/head@2x.png",
// "Res/Units/head@3x.png" and "Res/Units/head@4x.png" beside "Res/Units/head.png", two, three and four
// times its pixels, the way phone engines pick "@2x"/"@3x" art. Sizes seen by the game stay in canvas units either way; only the
// pixels behind them change.
class HiResImages {
public:
    static constexpr int kDensities[] = {2, 3, 4};  // the variants a bundle may have, sparsest first

    // The density of art for a picture drawn at this many device pixels per pixel of its base picture:
    // the nearest variant at or above it (a 1080-wide phone, 1.69, takes the two-times art; a tablet,
    // 2.4, the three-times), the densest for anything denser, the base art (1) up to one.
    static int densityFor(double pixelsPerUnit);
    // "Res/Units/head.png", 2 -> "Res/Units/head@2x.png"; a name without an extension gets the suffix
    // at the end.
    static std::string variantPath(const std::string& path, int density);
    // The density a variant's name carries ("...@4x.png" -> 4), 1 for a base picture.
    static int densityOf(const std::string& path);
    // "Res/Units/head@2x.png" -> "Res/Units/head.png"; a base picture's own path for a base picture.
    static std::string basePath(const std::string& path);
};

}  // namespace eng
