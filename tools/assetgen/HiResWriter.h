#pragma once

#include "Font.h"

#include <engine/HiResImages.h>

#include <string>

// Writes the high-density variants of every bundle image beside it: the same drawing at two, three and
// four times the pixels, named with an "@2x", "@3x" and "@4x" suffix ("Res/Units/head@2x.png"), for
// screens that magnify the base frames until they look soft. The base files stay as they are.
class HiResWriter {
public:
    static constexpr const auto& kDensities = eng::HiResImages::kDensities;

    explicit HiResWriter(const Font& font) : font_(font) {}

    // "Res/Units/head.png", 2 -> "Res/Units/head@2x.png".
    static std::string variantPath(const std::string& path, int density);
    // Returns false (and says why on stderr) when a file could not be written.
    bool write(const std::string& outDir) const;

private:
    const Font& font_;
};
