#pragma once

#include "engine/Audio.h"
#include "engine/Device.h"
#include "engine/HiResImages.h"
#include "engine/Renderer.h"

namespace eng {

// A platform under the engine: headless (virtual clock, recording devices), SDL2 window, web.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Renderer& renderer() = 0;
    virtual AudioDevice& audio() = 0;
    virtual DeviceInfo deviceInfo() const = 0;
    // The system clock in ms since the app started.
    virtual double nowMs() = 0;
    // Device pixels per canvas unit (the letterbox scale), which decides whether dense art is worth
    // loading. Recording backends have no pixels and stay at 1.
    virtual double pixelsPerUnit() const { return 1; }
    // The density of the art (1, or one of HiResImages::kDensities) for a picture the game draws at
    // `drawnScale` times its own size: as fine as the pixels it covers. A screen of no more pixels than
    // canvas units (and a backend without pixels) takes the base art, however large it is drawn.
    virtual int artDensity(double drawnScale) const {
        return pixelsPerUnit() <= 1 ? 1 : HiResImages::densityFor(pixelsPerUnit() * drawnScale);
    }
    // True once every file of the app bundle can be read. A browser streams the bundle in while the
    // first scene shows; other platforms have it all from the start.
    virtual bool bundleReady() const { return true; }
    // Keep the screen awake (no dimming, no lock) while `on`; platforms without such a thing ignore it.
    virtual void keepScreenOn(bool on) { (void)on; }
    // Whether saves outlast this run. A browser that cannot store (no IndexedDB, storage refused or
    // full) keeps them only while the page is open; everywhere else they are on disk.
    virtual bool savesKept() const { return true; }
    // True once every save so far is in lasting storage. A save is on disk when it returns everywhere
    // but in a browser, which commits it a moment later (in WebKit up to tens of milliseconds).
    virtual bool savesStored() const { return true; }
};

}  // namespace eng
