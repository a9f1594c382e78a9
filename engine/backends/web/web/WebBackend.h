#pragma once

#include <filesystem>
#include <string>

#include "engine/Backend.h"
#include "web/CanvasDensity.h"
#include "web/WebAudio.h"
#include "web/WebGamepads.h"
#include "web/WebInput.h"
#include "web/WebRenderer.h"

namespace eng::web {

// The browser platform: the page's canvas as the device screen (the whole window on a phone held
// upright, a letter-boxed phone screen on a desktop), Canvas 2D drawing, Web Audio, the pointer as the
// touch, game controllers through the Gamepad API, page visibility as suspend and resume, and the documents folder kept in IndexedDB.
// One per page: the page's input reaches the backend made last.
class WebBackend : public Backend {
public:
    struct Options {
        std::string platform = "web";
        std::filesystem::path bundleDir = "/bundle";        // Res/ and Fonts/, fetched from the site
        std::filesystem::path documentsDir = "/documents";  // mounted on the browser's storage
        std::string font = "Fonts/1.ttf";                   // default font, inside the bundle
    };

    explicit WebBackend(Options options);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    Renderer& renderer() override { return renderer_; }
    AudioDevice& audio() override { return audio_; }
    DeviceInfo deviceInfo() const override { return device_; }
    // The clock in ms; it stands still while held (the page's advertisement has the screen).
    double nowMs() override;
    void holdClock(bool held);
    double pixelsPerUnit() const override { return renderer_.letterbox().scale; }
    // A Screen Wake Lock while the page is shown.
    void keepScreenOn(bool on) override;
    bool savesKept() const override;
    bool savesStored() const override;

    // True once the saved files have been read from the browser's storage; the game must not start
    // before. The logo comes with the program; the rest of the bundle may still be on its way.
    bool ready() const;
    // True once the rest of the bundle has arrived and the font is loaded.
    bool bundleReady() const override;
    WebInput& input() { return input_; }
    // Game controllers' states as they change, and their going; the page is asked once per poll.
    void setGamepadListener(GamepadListener listener) { gamepads_.setListener(std::move(listener)); }
    void pollGamepads();
    // The page gave the canvas a new pixel size of the same shape.
    void resize(int pixelWidth, int pixelHeight);
    const Options& options() const { return options_; }

    static WebBackend* active();

private:
    static Insets setUpScreen(int& pixelWidth, int& pixelHeight);

    Options options_;
    int pixelWidth_ = 1, pixelHeight_ = 1;
    Insets insets_;
    WebRenderer renderer_;
    WebAudio audio_;
    WebInput input_;
    WebGamepads gamepads_;
    DeviceInfo device_;
    double clockStart_;
    bool clockHeld_ = false;
    double heldSince_ = 0;
    double heldMs_ = 0;
};

}  // namespace eng::web
