#pragma once

#include "Canvas.h"

#include <string>

// The web app's icons: what a phone shows on its home screen for the installed browser game. The
// plain ones are the desktop icon's rounded tile; the maskable one (and Apple's touch icon, which iOS
// rounds itself) fills its whole square, the head kept inside the central circle that every launcher's
// mask leaves whole.
class WebIconArt {
public:
    static Canvas plain(int size);
    static Canvas fullBleed(int size);
    // Writes <out>/packaging/web/: icon-192.png, icon-512.png, icon-maskable-512.png and
    // apple-touch-icon.png (180 px). Returns false (saying why on stderr) when a file cannot be written.
    static bool write(const std::string& outDir);
};
