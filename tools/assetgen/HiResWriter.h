#pragma once

#include "Font.h"

#include <string>

// Writes the high-density variant of every bundle image beside it: the same drawing at `kDensity`
// times the pixels, named with an "@4x" suffix ("Res/Units/head@4x.png"), for phones whose screens
// magnify the base frames until they look soft. The base files stay as they are.
class HiResWriter {
public:
    static constexpr int kDensity = 4;

    explicit HiResWriter(const Font& font) : font_(font) {}

    // "Res/Units/head.png" -> "Res/Units/head@4x.png".
    static std::string variantPath(const std::string& path);
    // Returns false (and says why on stderr) when a file could not be written.
    bool write(const std::string& outDir) const;

private:
    const Font& font_;
};
