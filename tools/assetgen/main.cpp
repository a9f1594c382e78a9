// assetgen: draws the app bundle's images, synthesises its sounds and writes its text table.
//   assetgen --out DIR        writes DIR/Res/... and the desktop icons DIR/packaging/icons/...
//   assetgen --contact FILE   writes a labelled review picture of every frame in use
// Everything is derived from fixed seeds, so every run writes the same bytes.
#include "BundleWriter.h"
#include "ContactSheet.h"
#include "Font.h"

#include <iostream>
#include <string>

#ifndef ASSETGEN_FONT
#define ASSETGEN_FONT "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf"
#endif

int main(int argc, char** argv) {
    std::string out;
    std::string contact;
    std::string fontPath = ASSETGEN_FONT;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--contact" || arg == "--font") && i + 1 < argc) {
            std::string& target = arg == "--out" ? out : (arg == "--contact" ? contact : fontPath);
            target = argv[++i];
        } else {
            std::cerr << "usage: assetgen [--out DIR] [--contact FILE.png] [--font FONT.ttf]\n";
            return 2;
        }
    }
    if (out.empty() && contact.empty()) {
        std::cerr << "usage: assetgen [--out DIR] [--contact FILE.png] [--font FONT.ttf]\n";
        return 2;
    }
    const Font font(fontPath);
    if (!font.loaded()) {
        std::cerr << "assetgen: cannot load the font " << fontPath << " (install fonts-nanum)\n";
        return 1;
    }
    if (!out.empty() && !BundleWriter(font).write(out)) {
        return 1;
    }
    if (!contact.empty() && !ContactSheet(font).write(contact)) {
        return 1;
    }
    return 0;
}
