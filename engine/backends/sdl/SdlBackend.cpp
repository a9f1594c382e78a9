/*
 * Brings SDL up, either with a window or off-screen on a dummy surface, and ties the renderer,
 * audio, input and frame pacer to it. The game draws into the renderer's device screen texture;
 * present() scales that into the window, while pollEvents() keeps the input's mapping in step with
 * the window's size. Both take their placement from the same WindowFit calculation, so a touch
 * lands on what is shown under it. Construction and destruction follow a strict order, because the
 * parts use each other's SDL objects.
 */
#include "sdl/SdlBackend.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace eng::sdl {

namespace {

// How much of the desktop a new window may take.
constexpr double kWindowShareOfDesktop = 0.9;

// Compares with the given fps, whatever it is. A display reporting 59 passes for a game at 60, one
// at 144 does not; SDL reports 0 for an unknown rate, which never passes.
bool isNear60(int refreshRate, int fps) { return refreshRate > 0 && std::abs(refreshRate - fps) <= 1; }

}  // namespace

SdlBackend::SdlBackend(Options options)
    : options_(std::move(options)), clockStart_(SDL_GetPerformanceCounter()) {
    const Letterbox canvas = Letterbox::fit(options_.deviceWidth, options_.deviceHeight, options_.safeInsets);
    device_.platform = options_.platform;
    device_.language = options_.language;
    device_.visibleWidth = static_cast<float>(canvas.visibleWidth);
    device_.visibleHeight = static_cast<float>(canvas.visibleHeight);
    device_.safeWidth = static_cast<float>(canvas.safeWidth);
    device_.safeHeight = static_cast<float>(canvas.safeHeight);

    // Off-screen leaves the video subsystem out, so no display is needed.
    const Uint32 systems = options_.offscreen ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_Init(systems) != 0) throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());
    // Controllers are welcome, not needed: without them the game plays on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) SDL_Log("no game controllers: %s", SDL_GetError());
    // SDL reads this hint when a texture is created, so it has to be set before the renderer makes
    // its textures.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Fingers are handled as fingers; SDL must not also turn them into mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");

    bool vsync = false;
    if (options_.offscreen) {
        // A software renderer needs a surface to exist, but the picture is drawn into the device
        // screen texture, so one pixel is enough.
        offscreenSurface_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
        sdlRenderer_.reset(SDL_CreateSoftwareRenderer(offscreenSurface_.get()));
    } else {
        createWindow();
        sdlRenderer_.reset(SDL_CreateRenderer(window_.get(), -1,
                                              SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                  SDL_RENDERER_TARGETTEXTURE));
        if (!sdlRenderer_) {
            SDL_Log("no accelerated renderer (%s), drawing in software", SDL_GetError());
            sdlRenderer_.reset(
                SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
        }
        SDL_RendererInfo info{};
        SDL_DisplayMode mode{};
        if (sdlRenderer_ && SDL_GetRendererInfo(sdlRenderer_.get(), &info) == 0 &&
            (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0) {
            // Vsync paces the loop only when the display runs at the game's rate; otherwise sleep.
            const int display = SDL_GetWindowDisplayIndex(window_.get());
            vsync = SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 &&
                    isNear60(mode.refresh_rate, options_.framesPerSecond);
            // With vsync left on, a 60 fps game on a 144 Hz display would wait twice: in the
            // pacer's sleep and again for the display.
            if (!vsync) SDL_RenderSetVSync(sdlRenderer_.get(), 0);
        }
        SDL_Log("drawing with %s, %s", info.name ? info.name : "?", vsync ? "paced by vsync" : "paced by sleeping");
    }
    // Catches a failure of either branch, before anything is built on the renderer.
    if (!sdlRenderer_) throw std::runtime_error(std::string("no SDL renderer: ") + SDL_GetError());

    const auto font = options_.defaultFont.empty() ? options_.bundleDir / "Fonts" / "1.ttf" : options_.defaultFont;
    renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_.get(), options_.deviceWidth, options_.deviceHeight,
                                              options_.bundleDir, font);
    if (!renderer_->screen()) throw std::runtime_error(std::string("no device screen: ") + SDL_GetError());
    audio_ = options_.audio ? std::make_unique<SdlAudio>() : std::make_unique<SdlAudio>(SdlAudio::Silent{});
    input_ = std::make_unique<SdlInput>(renderer_->letterbox());
    // The clock callback captures this object's address, so the backend must not move while the
    // pacer lives.
    pacer_ = std::make_unique<FramePacer>(options_.framesPerSecond, vsync, [this] { return nowMs(); });
    // Comes last because it hands the fit to input_, which must already exist.
    updateWindowFit();
}

SdlBackend::~SdlBackend() {
    // Everything drawn or played through SDL goes before SDL itself.
    pacer_.reset();
    gamepads_.reset();
    input_.reset();
    audio_.reset();
    renderer_.reset();
    sdlRenderer_.reset();
    window_.reset();
    // The off-screen renderer draws on this surface, so it goes only after that renderer.
    offscreenSurface_.reset();
    SDL_Quit();
}

void SdlBackend::createWindow() {
    // Used when the desktop's size cannot be read.
    double share = 0.4;
    SDL_Rect desk{};
    if (SDL_GetDisplayUsableBounds(0, &desk) == 0 && desk.w > 0 && desk.h > 0) {
        // The tighter side decides, and the window never exceeds the device's own size. A 1000 by
        // 2000 device on a 1600 by 1000 desktop gets min(1, 1.44, 0.45), so about 450 by 900.
        share = std::min({1.0, kWindowShareOfDesktop * desk.w / options_.deviceWidth,
                          kWindowShareOfDesktop * desk.h / options_.deviceHeight});
    }
    const int w = std::max(1, static_cast<int>(options_.deviceWidth * share));
    const int h = std::max(1, static_cast<int>(options_.deviceHeight * share));
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_.reset(SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
    if (!window_) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
}

double SdlBackend::nowMs() {
    // Subtracting whole ticks before converting to double keeps the precision that a large counter
    // value would lose.
    const auto ticks = SDL_GetPerformanceCounter() - clockStart_;
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::updateWindowFit() {
    if (!window_) return;
    int w = 1, h = 1;
    SDL_GetWindowSize(window_.get(), &w, &h);
    // Uses window units, the ones SDL reports mouse positions in; present() fits in output pixels
    // instead.
    input_->setWindow(w, h, WindowFit::fit(options_.deviceWidth, options_.deviceHeight, w, h));
}

// Returns false once the user asks to quit; events still queued behind that one are not read, and
// a touch in progress is cancelled first.
bool SdlBackend::pollEvents(Touch& touch, Events& events) {
    updateWindowFit();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            input_->cancelTouch(touch);
            return false;
        }
        // Refits in the middle of the queue, so that later events of the same batch are already
        // mapped to the new size.
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateWindowFit();
        // Auto-repeats of a held key are left out here, so holding F11 does not flip the window
        // back and forth. Key events still go on to the handlers below.
        if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && !event.key.repeat) handleKey(event.key);
        if (!gamepads_->handle(event)) input_->handle(event, touch, events);
    }
    return true;
}

void SdlBackend::handleKey(const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    const bool pressed = event.type == SDL_KEYDOWN;
    // Both the press and the release of these keys stay here; otherwise the listener would get a
    // release without its press.
    if (key == SDLK_F11 || key == SDLK_F12) {
        if (pressed && key == SDLK_F11) toggleFullscreen();
        if (pressed && key == SDLK_F12) writeF12Screenshot();
    } else if (keyListener_) {
        keyListener_(SDL_GetKeyName(key), pressed);
    }
}

void SdlBackend::present() {
    if (!window_) return;  // off-screen the device screen itself is the picture
    SDL_Renderer* r = sdlRenderer_.get();
    // A null target means the window itself; the game's frame was drawn into a texture.
    SDL_SetRenderTarget(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    int w = 1, h = 1;
    // On a high-density display the output has more pixels than the window has units, for example
    // 1600 by 1200 for an 800 by 600 window.
    SDL_GetRendererOutputSize(r, &w, &h);
    const WindowFit fit = WindowFit::fit(options_.deviceWidth, options_.deviceHeight, w, h);
    const SDL_FRect picture{static_cast<float>(fit.x), static_cast<float>(fit.y), static_cast<float>(fit.width),
                            static_cast<float>(fit.height)};
    SDL_RenderCopyF(r, renderer_->screen(), nullptr, &picture);
    SDL_RenderPresent(r);
}

void SdlBackend::toggleFullscreen() {
    if (!window_) return;
    // This flag includes the bit of SDL_WINDOW_FULLSCREEN, so either kind of full screen counts
    // and is left.
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    updateWindowFit();
}

void SdlBackend::writeF12Screenshot() const {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    // The name is exact to the second, so two presses within one second give the same name.
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", &local);
    const auto file = options_.screenshotDir / name;
    if (saveScreenshot(file)) SDL_Log("screenshot written to %s", file.string().c_str());
}

// Takes the first locale SDL lists, the most preferred one: "pt" with "BR" gives "pt-BR", and "pt"
// without a country stays "pt". Without any locale the default remains.
std::string SdlBackend::preferredLanguage() {
    std::string language = "en-US";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) {
            language = locales[0].language;
            if (locales[0].country) language += std::string("-") + locales[0].country;
        }
        // SDL returns the list and its strings as one allocation, so one free is enough, after the
        // strings were copied.
        SDL_free(locales);
    }
    return language;
}

// Returns an empty path on failure, with the reason in error if the caller passed one. It may
// change the process environment, so call it before other threads read that.
std::filesystem::path SdlBackend::preferencePath(const std::string& organisation, const std::string& app,
                                                 std::string* error) {
    std::filesystem::path path;
    // An empty XDG_DATA_HOME or HOME counts as unset (the base-directory rules say so for the one, the
    // shell's for the other); SDL would take either for the root folder.
    for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
        if (const char* value = std::getenv(name); value && !*value) unsetenv(name);
    }
    // Keeps an older, unrelated SDL message from being reported as the reason.
    SDL_ClearError();
    if (char* pref = SDL_GetPrefPath(organisation.c_str(), app.c_str())) {
        path = pref;
        SDL_free(pref);
    } else if (error) {
        // SDL names the folder it tried and why it could not have it.
        *error = SDL_GetError();
    }
    return path;
}

// The path stays empty when SDL cannot tell where the program lies, so callers must check for
// that.
std::filesystem::path SdlBackend::executableDir() {
    std::filesystem::path path;
    if (char* base = SDL_GetBasePath()) {
        path = base;
        SDL_free(base);
    }
    return path;
}

}  // namespace eng::sdl
