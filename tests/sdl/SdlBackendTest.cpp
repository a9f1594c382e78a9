/*
 * Checks the SDL backend together with the engine's runtime: device metrics, the picture in the
 * window, input, screenshots and controllers. Each test gets empty bundle and document folders and
 * builds a backend, with or without a window. Input tests push made-up events into SDL's queue,
 * poll once and compare what a recording listener got, so order is checked as well as content.
 * Drawing tests render a small scene and read pixels back, and controller tests drive SDL's
 * virtual devices instead of the queue.
 */
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/Runtime.h"
#include "sdl/SdlBackend.h"
#include "sdl/VirtualGamepads.h"

namespace {

using eng::sdl::SdlBackend;

// A folder of this test alone: ctest runs the tests side by side, each in its own process.
std::filesystem::path freshDir(const std::string& name) {
    // Test info exists only while a test runs, so this must be called from SetUp or a test body.
    // The names make a folder such as
    // sdl-InputTest-FirstFingerOwnsTheTouchAndOthersAreIgnored-docs.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const auto dir = std::filesystem::path(::testing::TempDir()) /
                     ("sdl-" + std::string(test->test_suite_name()) + "-" + test->name() + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A 500 x 1000 device on SDL's dummy video driver: a real SDL window and renderer, no display.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver when video starts, so the name must be set before a backend
        // is built.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        bundle_ = freshDir("bundle");
        docs_ = freshDir("docs");
    }
    SdlBackend::Options options(bool offscreen) const {
        SdlBackend::Options o;
        o.deviceWidth = 500;
        o.deviceHeight = 1000;
        o.offscreen = offscreen;
        o.audio = false;
        o.bundleDir = bundle_;
        o.defaultFont = SNAKE_TEST_FONT;
        o.screenshotDir = docs_;
        return o;
    }
    eng::RuntimeConfig config() const { return {bundle_, docs_, {}}; }

    std::filesystem::path bundle_, docs_;
};

TEST_F(BackendTest, DeviceMetricsComeFromTheScreenAndItsSafeArea) {
    auto o = options(true);
    o.deviceWidth = 1080;
    o.deviceHeight = 2340;
    o.safeInsets = {130, 60, 0, 0};
    o.language = "ko-KR";
    o.platform = "android";
    SdlBackend backend(o);
    // At 1080 pixels for 640 units, one unit is 1.6875 pixels. The insets of 130 and 60 both come
    // off the height, 2340 - 190 = 2150, and leave the width at 640.
    const eng::DeviceInfo info = backend.deviceInfo();
    EXPECT_FLOAT_EQ(info.visibleWidth, 640);
    EXPECT_NEAR(info.visibleHeight, 2340 / 1.6875, 1e-3);
    EXPECT_FLOAT_EQ(info.safeWidth, 640);
    EXPECT_NEAR(info.safeHeight, 2150 / 1.6875, 1e-3);
    EXPECT_EQ(info.language, "ko-KR");
    EXPECT_EQ(info.platform, "android");
    EXPECT_FALSE(backend.hasWindow());
}

TEST_F(BackendTest, WindowShowsTheDevicePictureBetweenBlackBars) {
    SdlBackend backend(options(false));
    ASSERT_TRUE(backend.hasWindow());
    SDL_SetWindowSize(backend.window(), 600, 400);  // wider than the device: bars left and right
    eng::Runtime runtime(backend, config());
    // Far larger than the screen: whatever lies outside the device picture must not reach the window.
    runtime.newRect(nullptr, 320, 320, 10000, 10000).fill = {1, 1, 1, 1};
    ASSERT_TRUE(backend.pollEvents(runtime.touch(), runtime.events()));
    runtime.render();
    backend.present();

    SDL_Renderer* r = SDL_GetRenderer(backend.window());
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    ASSERT_EQ(w, 600);
    ASSERT_EQ(h, 400);
    std::vector<Uint32> window(static_cast<std::size_t>(w) * h);
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, window.data(), w * 4), 0);
    const auto at = [&](int x, int y) { return window[static_cast<std::size_t>(y) * w + x]; };
    // The 500 x 1000 picture shrinks to 200 x 400, centred: x from 200 to 400.
    EXPECT_EQ(at(199, 200), kBlack);
    EXPECT_EQ(at(401, 200), kBlack);
    EXPECT_EQ(at(5, 5), kBlack);
    EXPECT_EQ(at(202, 2), 0xffffffffu);
    EXPECT_EQ(at(398, 397), 0xffffffffu);
    EXPECT_EQ(at(300, 200), 0xffffffffu);
}

// Records what the touch surface receives and which system events arrive.
struct Recorder {
    // Touch phases and system events share one list so that their order against each other can be
    // checked; points has an entry for touches only, so the two indexes part once a system event
    // arrives.
    std::vector<std::string> log;
    std::vector<std::pair<double, double>> points;

    void attach(eng::Runtime& runtime) {
        // On a 500 x 1000 device 640 units across make 1280 down, centred on 320, 320, so this
        // surface covers the visible area exactly.
        eng::Rect& surface = runtime.newRect(nullptr, 320, 320, 640, 1280);
        surface.setTouchListener([this](const eng::TouchEvent& e) {
            log.push_back(eng::toString(e.phase));
            points.emplace_back(e.x, e.y);
            return true;
        });
        runtime.events().addSystemListener([this](eng::SystemEvent e) { log.push_back(eng::toString(e)); });
    }
};

// Motion and button data share memory in SDL_Event, so just the part that belongs to the type is
// filled in. A motion claims the left button is held even after a release, so a backend that
// trusted that mask alone would report a move too many in the drag test.
void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

// Finger positions are fractions of the window, not pixels: 0.5, 0.25 in the 600 x 400 window is
// the point 300, 100.
void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

void pushWindow(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    SDL_PushEvent(&e);
}

class InputTest : public BackendTest {
protected:
    // The order is fixed: the base sets the driver and folders the backend needs, the runtime is
    // built on the backend, and the recorder attaches to the runtime.
    void SetUp() override {
        BackendTest::SetUp();
        backend_ = std::make_unique<SdlBackend>(options(false));
        SDL_SetWindowSize(backend_->window(), 600, 400);
        runtime_ = std::make_unique<eng::Runtime>(*backend_, config());
        recorder_.attach(*runtime_);
        poll();  // whatever the window said about itself at birth
        recorder_.log.clear();
    }
    // Handles the queued events in one go and is false once the window was told to close.
    bool poll() { return backend_->pollEvents(runtime_->touch(), runtime_->events()); }

    std::unique_ptr<SdlBackend> backend_;
    std::unique_ptr<eng::Runtime> runtime_;
    Recorder recorder_;
};

TEST_F(InputTest, MouseDragKeepsItsTouchOutsideTheWindowAndEndsThere) {
    // The picture is 200 x 400 at x = 200 in the 600 x 400 window; its centre is the canvas centre.
    pushMouse(SDL_MOUSEBUTTONDOWN, 300, 200);
    pushMouse(SDL_MOUSEMOTION, 210, 100);
    pushMouse(SDL_MOUSEMOTION, -50, 200);  // over the bar, then outside the window
    pushMouse(SDL_MOUSEBUTTONUP, -50, 200);
    pushMouse(SDL_MOUSEMOTION, 300, 200);  // no button: no touch
    ASSERT_TRUE(poll());
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    ASSERT_EQ(recorder_.points.size(), 4u);
    // Window to device takes off the 200-pixel bar and divides by 0.4 (400 / 1000); device to
    // canvas divides by 0.78125 (500 / 640), and y then loses 320, as the visible area runs from
    // -320 to 960. The press at window 300, 200 is device 250, 500 and so canvas 320, 320.
    EXPECT_NEAR(recorder_.points[0].first, 320, 1e-9);
    EXPECT_NEAR(recorder_.points[0].second, 320, 1e-9);
    // Window x 210 is device x 25, canvas 32; window y 100 is device 250, canvas 0.
    EXPECT_NEAR(recorder_.points[1].first, 32, 1e-9);
    EXPECT_NEAR(recorder_.points[1].second, 0, 1e-9);
    // Window x -50 is device x -625, canvas -800.
    EXPECT_NEAR(recorder_.points[3].first, -800, 1e-9);
}

TEST_F(InputTest, FirstFingerOwnsTheTouchAndOthersAreIgnored) {
    pushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    pushFinger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    pushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.25f);
    // The ignored finger's release must not end the touch that finger 7 still holds.
    pushFinger(SDL_FINGERUP, 8, 0.2f, 0.2f);
    pushFinger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    ASSERT_TRUE(poll());
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"began", "moved", "ended"}));
    ASSERT_EQ(recorder_.points.size(), 3u);
    EXPECT_NEAR(recorder_.points[0].first, 320, 1e-4);
    EXPECT_NEAR(recorder_.points[0].second, 320, 1e-4);
    EXPECT_NEAR(recorder_.points[1].second, 0, 1e-4);  // a quarter down the window: canvas top
}

TEST_F(InputTest, LosingFocusCancelsTheTouchThenSuspendsOnce) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 300, 200);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED);
    pushMouse(SDL_MOUSEBUTTONUP, 300, 200);  // the press is gone: its release is no touch
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(poll());
    // Two signs of leaving give one suspend and two of returning one resume. The touch is
    // cancelled before the suspend, so a listener does not enter the pause with a press still
    // open.
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"began", "cancelled", "suspend", "resume"}));
}

TEST_F(InputTest, ClosingTheWindowCancelsTheTouchAndEndsTheLoop) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 300, 200);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A false return ends the loop, yet the open touch is cancelled in the same poll and does not
    // stay pressed.
    EXPECT_FALSE(poll());
    EXPECT_EQ(recorder_.log, (std::vector<std::string>{"began", "cancelled"}));
}

void pushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

TEST_F(InputTest, KeysReachTheListenerByNameWithoutRepeatsOrTheWindowsOwn) {
    std::vector<std::string> keys;
    backend_->setKeyListener([&](const std::string& name, bool pressed) { keys.push_back(name + (pressed ? " down" : " up")); });
    pushKey(SDL_KEYDOWN, SDLK_LEFT);
    pushKey(SDL_KEYDOWN, SDLK_LEFT, true);
    pushKey(SDL_KEYUP, SDLK_LEFT);
    pushKey(SDL_KEYDOWN, SDLK_w);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    pushKey(SDL_KEYDOWN, SDLK_F12);  // the window's screenshot key
    ASSERT_TRUE(poll());
    EXPECT_EQ(keys, (std::vector<std::string>{"Left down", "Left up", "W down", "Escape down", "Return down"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(docs_), {}), 1);  // F12's screenshot
}

void writePng(const std::filesystem::path& path, int w, int h, Uint32 argb) {
    std::filesystem::create_directories(path.parent_path());
    eng::sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_FillRect(surface.get(), nullptr, argb);
    // ASSERT leaves this helper only; the calling test runs on after a failure here.
    ASSERT_EQ(IMG_SavePNG(surface.get(), path.string().c_str()), 0);
}

TEST_F(BackendTest, DisplayTreeRendersOffScreenWithGroupsAlphaAndPictures) {
    writePng(bundle_ / "Res" / "green.png", 20, 20, 0xff00ff00);
    SdlBackend backend(options(true));
    eng::Runtime runtime(backend, config());
    eng::Group& group = runtime.newGroup(nullptr);
    group.x = 100;
    group.y = 100;
    group.alpha = 0.5f;
    // The place is relative to the group: 100 + 50, 100 + 0 puts the square's centre at 150, 100,
    // and the group's alpha of 0.5 halves its white to about 128 over black.
    runtime.newRect(&group, 50, 0, 40, 40).fill = {1, 1, 1, 1};
    runtime.newRect(nullptr, 320, 320, 40, 40).isVisible = false;
    eng::Image& picture = runtime.newImage(nullptr, "Res/green.png", 500, 100);
    picture.xScale = picture.yScale = 2;
    runtime.newImage(nullptr, "Res/absent.png", 500, 500);
    runtime.render();

    eng::sdl::SdlRenderer::Pixels pixels = backend.sdlRenderer().readPixels();
    const auto& box = backend.sdlRenderer().letterbox();
    const auto at = [&](double cx, double cy) {
        double px = 0, py = 0;
        box.toPixels(cx, cy, px, py);
        return pixels.at(static_cast<int>(px), static_cast<int>(py));
    };
    EXPECT_NEAR(red(at(150, 100)), 128, 2);        // white at half the group's opacity
    EXPECT_EQ(at(320, 320), kBlack);               // hidden
    EXPECT_EQ(at(500 + 18, 100 + 18), 0xff00ff00u);  // 20 px picture shown 40 units wide
    EXPECT_EQ(at(500 + 22, 100), kBlack);
    int magenta = 0;
    // Adds 1 for each matching sample among 20 down the placeholder's middle; a count does not
    // depend on its exact pattern.
    for (int dy = -10; dy < 10; ++dy) magenta += at(500, 500 + dy) == 0xffff00ffu;
    EXPECT_GT(magenta, 5);  // the missing picture's placeholder
}

TEST_F(BackendTest, ScreenshotWritesTheDeviceScreenAsPng) {
    SdlBackend backend(options(true));
    eng::Runtime runtime(backend, config());
    runtime.newRect(nullptr, 320, 320, 2000, 2000).fill = {0, 0, 1, 1};
    runtime.render();
    const auto file = docs_ / "shot.png";
    ASSERT_TRUE(backend.saveScreenshot(file));
    eng::sdl::SurfacePtr shot(IMG_Load(file.string().c_str()));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 500);
    EXPECT_EQ(shot->h, 1000);
    // IMG_Load gives the surface a format that follows the file, so it is converted before a pixel
    // is read as one ARGB number.
    eng::sdl::SurfacePtr argb(SDL_ConvertSurfaceFormat(shot.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    EXPECT_EQ(static_cast<Uint32*>(argb->pixels)[0], 0xff0000ffu);
    EXPECT_FALSE(backend.saveScreenshot(docs_ / "no-such-folder" / "shot.png"));
}

}  // namespace

namespace {

// SDL's virtual controllers stand in for real ones, plugged in before the window starts and while it
// runs; the backend reports each one's whole state as it changes, and its unplugging.
TEST_F(BackendTest, ControllersPluggedInBeforeAndWhileRunningReportTheirStatesAndTheirUnplugging) {
    using eng::GamepadState;
    // Made before the backend, so the first controller is there at its start, and destroyed after
    // it.
    eng::sdl::VirtualGamepads pads;
    ASSERT_TRUE(pads.set(1, {GamepadState::A, 0, 0})) << SDL_GetError();  // held down from the start
    SdlBackend backend(options(true));
    eng::Runtime runtime(backend, config());
    std::vector<std::pair<int, std::optional<GamepadState>>> reports;
    backend.setGamepadListener([&](int pad, const std::optional<GamepadState>& state) { reports.emplace_back(pad, state); });
    const auto poll = [&] {
        ASSERT_TRUE(backend.pollEvents(runtime.touch(), runtime.events()));
    };
    poll();
    ASSERT_EQ(reports.size(), 1u);
    // The backend's own number for a controller need not be the 1 or 2 used here, so it is taken
    // from the report.
    const int first = reports[0].first;
    EXPECT_EQ(reports[0].second, (GamepadState{GamepadState::A, 0, 0}));

    // A second one, plugged in now: its d-pad and stick; the first lets go of A.
    ASSERT_TRUE(pads.set(2, {}));
    // Polled before the next change, so that the neutral state gets a report of its own, checked
    // below as the second.
    poll();
    ASSERT_TRUE(pads.set(2, {GamepadState::Left | GamepadState::Start, 1, -0.5}));
    ASSERT_TRUE(pads.set(1, {}));
    poll();
    EXPECT_EQ(backend.gamepads().count(), 2u);
    ASSERT_GE(reports.size(), 3u);
    const int second = reports[1].first;
    EXPECT_NE(second, first);
    EXPECT_EQ(reports[1].second, GamepadState{});
    std::optional<GamepadState> lastOfFirst, lastOfSecond;
    // How many reports a change makes is left open, since SDL sends buttons and axes as separate
    // events; later reports overwrite earlier ones and leave each controller's last state.
    for (const auto& [pad, state] : reports) (pad == first ? lastOfFirst : lastOfSecond) = state;
    EXPECT_EQ(lastOfFirst, GamepadState{});
    ASSERT_TRUE(lastOfSecond);
    EXPECT_EQ(lastOfSecond->buttons, GamepadState::Left | GamepadState::Start);
    EXPECT_DOUBLE_EQ(lastOfSecond->stickX, 1);
    // SDL axes are 16-bit whole numbers, one step being about 0.00003, so -0.5 may come back
    // slightly off.
    EXPECT_NEAR(lastOfSecond->stickY, -0.5, 1e-4);

    reports.clear();
    pads.unplug(2);
    poll();
    // SDL lets go of what it held (releases, a centred stick), then says it is gone.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), (std::pair<int, std::optional<GamepadState>>{second, std::nullopt}));
    for (const auto& [pad, state] : reports) EXPECT_EQ(pad, second);
    EXPECT_EQ(backend.gamepads().count(), 1u);
}

}  // namespace
