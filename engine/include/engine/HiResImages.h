#pragma once

#include <string>

namespace eng {

// Dense screens get a finer drawing of a picture when the bundle has one: "Res/Units/head@4x.png"
// beside "Res/Units/head.png", four times its pixels, the way phone engines pick "@2x"/"@4x" art.
// Sizes seen by the game stay in canvas units either way; only the pixels behind them change.
class HiResImages {
public:
    static constexpr int kDensity = 4;
    // Above this many device pixels per canvas unit the base frames are magnified enough to look soft.
    // A 1080-wide phone (1.69) keeps the base art: decoding and holding four-times art there would cost
    // over a second at start and some 200 MB of textures, far beyond what a phone game may spend.
    static constexpr double kMinPixelsPerUnit = 2.5;

    static bool wanted(double pixelsPerUnit) { return pixelsPerUnit > kMinPixelsPerUnit; }
    // "Res/Units/head.png" -> "Res/Units/head@4x.png"; a name without an extension gets the suffix at the end.
    static std::string variantPath(const std::string& path);
};

}  // namespace eng
