/*
 * Ties the page to the engine: it sizes the canvas, builds the renderer and input on the resulting
 * letterbox, and answers engine queries by calling the page's script. Control also comes the other
 * way, through exported C functions that look up the active backend and hand it touches, resizes
 * and visibility changes. With no active backend those calls do nothing.
 */
#include "web/WebBackend.h"

#include <emscripten.h>

#include "WebJs.h"
#include "web/CanvasDensity.h"

namespace eng::web {
namespace {

WebBackend* activeBackend = nullptr;

}  // namespace

// Runs inside the constructor's initialiser list and fills both pixel sizes through its
// references. They must stay declared before insets_, and insets_ before renderer_, or the
// renderer would be built from unset values.
Insets WebBackend::setUpScreen(int& pixelWidth, int& pixelHeight) {
    int screen[6] = {1, 1, 0, 0, 0, 0};
    snakeweb_setup(screen, CanvasDensity::pixelsPerUnit(snakeweb_screen_pixels_per_unit()));
    pixelWidth = screen[0];
    pixelHeight = screen[1];
    return {screen[2], screen[3], screen[4], screen[5]};
}

WebBackend::WebBackend(Options options)
    : options_(std::move(options)),
      insets_(setUpScreen(pixelWidth_, pixelHeight_)),
      renderer_(pixelWidth_, pixelHeight_, insets_),
      input_(renderer_.letterbox()),
      clockStart_(emscripten_get_now()) {
    const Letterbox& box = renderer_.letterbox();
    char language[64] = {};
    snakeweb_language(language, sizeof language);
    // Filled once: resize() refits the renderer's letterbox but leaves these values, so it relies
    // on the canvas keeping its shape.
    device_.platform = options_.platform;
    device_.language = language;
    device_.visibleWidth = static_cast<float>(box.visibleWidth);
    device_.visibleHeight = static_cast<float>(box.visibleHeight);
    device_.safeWidth = static_cast<float>(box.safeWidth);
    device_.safeHeight = static_cast<float>(box.safeHeight);
    snakeweb_prepare(options_.bundleDir.c_str(), options_.documentsDir.c_str(), options_.font.c_str());
    activeBackend = this;
}

WebBackend::~WebBackend() {
    // A newer backend may have taken the slot, and destroying an older one must not cut it off.
    if (activeBackend == this) activeBackend = nullptr;
}

void WebBackend::resize(int pixelWidth, int pixelHeight) { renderer_.resize(pixelWidth, pixelHeight); }

// Started at 1000 and held at 5000, this gives 4000 throughout; released at 8000, heldMs_ becomes
// 3000 and it continues from 4000.
double WebBackend::nowMs() { return (clockHeld_ ? heldSince_ : emscripten_get_now()) - clockStart_ - heldMs_; }

void WebBackend::holdClock(bool held) {
    // A repeated hold would move heldSince_ forward, and a repeated release would subtract the
    // same pause twice.
    if (held == clockHeld_) return;
    const double now = emscripten_get_now();
    if (held) {
        heldSince_ = now;
    } else {
        heldMs_ += now - heldSince_;
    }
    clockHeld_ = held;
}

void WebBackend::keepScreenOn(bool on) { snakeweb_keep_screen_on(on ? 1 : 0); }

void WebBackend::pollGamepads() {
    double blocks[WebGamepads::kMaxPads * WebGamepads::kBlock] = {};
    const int count = snakeweb_read_gamepads(blocks, WebGamepads::kMaxPads);
    gamepads_.update(blocks, count);
}

bool WebBackend::ready() const { return snakeweb_ready() != 0; }

bool WebBackend::bundleReady() const { return snakeweb_bundle_ready() != 0; }

bool WebBackend::savesKept() const { return snakeweb_saves_kept() != 0; }

bool WebBackend::savesStored() const { return snakeweb_saves_stored() != 0; }

WebBackend* WebBackend::active() { return activeBackend; }

}  // namespace eng::web

// Called by the page (web_pointer.js, web_visibility.js) for every event of the followed pointer and
// every visibility change. The page runs them between frames, never during one.
extern "C" {

EMSCRIPTEN_KEEPALIVE void snakeweb_on_touch(int phase, double pixelX, double pixelY) {
    if (auto* backend = eng::web::WebBackend::active()) {
        backend->input().pointer(static_cast<eng::web::WebInput::Phase>(phase), pixelX, pixelY);
    }
}

EMSCRIPTEN_KEEPALIVE void snakeweb_on_resize(int pixelWidth, int pixelHeight) {
    if (auto* backend = eng::web::WebBackend::active()) backend->resize(pixelWidth, pixelHeight);
}

EMSCRIPTEN_KEEPALIVE void snakeweb_on_visibility(int visible) {
    if (auto* backend = eng::web::WebBackend::active()) backend->input().visibility(visible != 0);
}
}
