#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Backend.h"
#include "engine/Events.h"
#include "engine/Gamepad.h"
#include "engine/Letterbox.h"
#include "engine/Touch.h"
#include "sdl/FramePacer.h"
#include "sdl/SdlAudio.h"
#include "sdl/SdlGamepads.h"
#include "sdl/SdlHandles.h"
#include "sdl/SdlInput.h"
#include "sdl/SdlRenderer.h"

struct SDL_KeyboardEvent;

namespace eng::sdl {

// The desktop platform on SDL2: a window showing a portrait device screen of a chosen pixel size,
// letter-boxed into the window, with SDL_Renderer drawing, SDL_mixer sound and the mouse or a finger
// as the touch, game controllers beside the keyboard. Off-screen it draws into the device screen only, with no window and no display needed.
class SdlBackend : public Backend {
public:
    struct Options {
        int deviceWidth = 1080, deviceHeight = 2160;  // pixels
        Insets safeInsets;                           // pixels covered by a notch or system bars
        bool offscreen = false;
        bool fullscreen = false;
        bool audio = true;
        std::string title;                  // the window's caption: the app's display name
        std::filesystem::path bundleDir;    // Res/ and Fonts/
        std::filesystem::path defaultFont;  // empty: the bundle's Fonts/1.ttf
        std::filesystem::path screenshotDir;  // where F12 writes its pictures
        std::string platform = "desktop";
        std::string language = "en-US";
        int framesPerSecond = 60;
    };

    explicit SdlBackend(Options options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    Renderer& renderer() override { return *renderer_; }
    AudioDevice& audio() override { return *audio_; }
    DeviceInfo deviceInfo() const override { return device_; }
    double nowMs() override;
    double pixelsPerUnit() const override { return renderer_->letterbox().scale; }

    // Hands the pending window and input events to the engine and answers the app's keys (F11 full
    // screen, F12 screenshot). Returns false once the window is being closed; a touch in progress has
    // then been cancelled and the caller ends the app.
    bool pollEvents(Touch& touch, Events& events);
    // Keys of the desktop keyboard, by SDL's key name ("Left", "W", "Escape", "Return"), when they go
    // down (pressed) and up; key repeats are left out, F11 and F12 are the window's own.
    using KeyListener = std::function<void(const std::string& keyName, bool pressed)>;
    void setKeyListener(KeyListener listener) { keyListener_ = std::move(listener); }
    // Game controllers' states as they change, and their unplugging.
    void setGamepadListener(GamepadListener listener) { gamepads_->setListener(std::move(listener)); }
    const SdlGamepads& gamepads() const { return *gamepads_; }

    // Shows the device screen drawn by the last frame in the window, letter-boxed.
    void present();
    // Returns when the next frame is due.
    void waitForNextFrame() { pacer_->wait(); }

    bool saveScreenshot(const std::filesystem::path& file) const { return renderer_->savePng(file); }
    void toggleFullscreen();

    SdlRenderer& sdlRenderer() { return *renderer_; }
    SdlInput& input() { return *input_; }
    bool hasWindow() const { return static_cast<bool>(window_); }
    SDL_Window* window() const { return window_.get(); }  // null off-screen
    const FramePacer& pacer() const { return *pacer_; }

    // The user's first preferred language as "ko-KR", or "en-US" when the system names none.
    static std::string preferredLanguage();
    // The per-user folder SDL picks for this app's files (created if missing); empty on failure, with
    // the folder tried and the reason in `error`.
    static std::filesystem::path preferencePath(const std::string& organisation, const std::string& app,
                                                std::string* error = nullptr);
    // The folder holding the executable; empty when unknown.
    static std::filesystem::path executableDir();

private:
    void createWindow();
    void updateWindowFit();
    void writeF12Screenshot() const;
    // A key going down or up: F11 and F12 are the window's own, the others go to the key listener.
    void handleKey(const SDL_KeyboardEvent& event);

    Options options_;
    std::uint64_t clockStart_;
    DeviceInfo device_;
    SurfacePtr offscreenSurface_;  // the software renderer's own target when there is no window
    WindowPtr window_;
    RendererPtr sdlRenderer_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<SdlAudio> audio_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<FramePacer> pacer_;
    std::unique_ptr<SdlGamepads> gamepads_ = std::make_unique<SdlGamepads>();
    KeyListener keyListener_;
};

}  // namespace eng::sdl
