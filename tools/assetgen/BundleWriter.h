#pragma once

#include "Font.h"

#include <string>

// Writes the whole app bundle under `<out>/Res/`: every catalogue sheet, the logo and failure
// pictures, every sound of the sound table and the text table; and the desktop icons, which are
// installed beside the bundle rather than in it, under `<out>/packaging/icons/`.
class BundleWriter {
public:
    explicit BundleWriter(const Font& font) : font_(font) {}

    // Returns false (and says why on stderr) when a file could not be written or encoded.
    bool write(const std::string& outDir) const;

private:
    bool writeImages(const std::string& outDir) const;
    bool writeSounds(const std::string& outDir) const;
    bool writeTexts(const std::string& outDir) const;
    bool writeIcons(const std::string& outDir) const;

    const Font& font_;
};
