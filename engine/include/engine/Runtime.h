#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Device.h"
#include "engine/Events.h"
#include "engine/Files.h"
#include "engine/Group.h"
#include "engine/Image.h"
#include "engine/ImageSheet.h"
#include "engine/Plugins.h"
#include "engine/Random.h"
#include "engine/Rect.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/Touch.h"
#include "engine/TweenManager.h"

namespace eng {

struct RuntimeConfig {
    std::filesystem::path bundleDir;     // holds Res/ and Fonts/
    std::filesystem::path documentsDir;  // save files
    Settings settings;
};

// The engine as the game sees it: one per app, reachable from anywhere through rt(). It owns the display
// tree (the stage, where scene views sit at the bottom and root-layer objects above them, and an overlay
// above the stage for the platform's own full-screen views such as advertisements), the tweens, the
// scenes and registry, touch, events, audio, files, device, random generator, settings and plug-ins.
//
// One frame (`frame`): read the clock, advance tweens and playing sprites by the elapsed time, then call
// the frame listeners; `render` then draws the stage and the overlay through the backend's renderer.
class Runtime {
public:
    Runtime(Backend& backend, RuntimeConfig config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime made last and not yet destroyed.
    static Runtime& current();
    static bool exists();

    Group& stage();
    Group& overlay();
    TweenManager& tweens();
    SceneManager& scenes();
    Registry& registry() { return scenes().registry(); }
    Touch& touch();
    Events& events();
    Audio& audio();
    Files& files();
    Device& device();
    Random& random();
    Settings& settings();
    Plugins& plugins();
    Backend& backend();

    // The system clock in ms (the backend's clock, read now).
    double now();

    // Display factories. A null parent means the root layer (the stage, above every scene view).
    Group& newGroup(Group* parent);
    Rect& newRect(Group* parent, float x, float y, float width, float height);
    Rect& newRoundedRect(Group* parent, float x, float y, float width, float height, float cornerRadius);
    // A picture of the bundle ("Res/Logo/logo.png"); a missing file gives a visible placeholder and an
    // error report.
    Image& newImage(Group* parent, const std::string& relPath, float x, float y);
    // An image of a picture loaded already (through `texture`, at the size it is drawn).
    Image& newImage(Group* parent, Texture picture, float x, float y);
    Text& newText(Group* parent, TextStyle style, float x, float y);
    Sprite& newSprite(Group* parent, std::shared_ptr<const ImageSheet> sheet, float x, float y);

    // A picture of the bundle: one load per path shared by every holder, let go once no copy of the
    // handle is left (a display object, a sheet or a pending load). A missing picture is reported once.
    // `drawnScale` is the largest scale the picture is drawn at, which chooses its density on a dense
    // screen (the first load of a path decides it).
    Texture texture(const std::string& relPath, double drawnScale = 1);
    // Called by Sprite::play so the frame loop advances it without searching the tree.
    void animate(Sprite& sprite);

    using FrameListenerId = std::uint64_t;
    FrameListenerId addFrameListener(std::function<void()> listener);
    void removeFrameListener(FrameListenerId id);

    void frame();
    // Runs `then` once the whole app bundle can be read: at once where it can, else at the first frame
    // after it has arrived (a browser streams it in while the first scene shows).
    void whenBundleReady(std::function<void()> then);
    // Runs `then` once every picture loaded so far has its pixels, at the latest after `deadlineMs` (a
    // decode that never ends leaves the game going): a screen change waits so that its first frame
    // finds the new screen's pictures there.
    void whenPicturesDecoded(double deadlineMs, std::function<void()> then);
    void render();
    // Draws the same picture through another renderer (a headless run's screenshot). Textures are
    // matched by path there, so that renderer loads its own copy of each picture.
    void renderTo(Renderer& renderer);
    std::uint64_t frameCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

inline Runtime& rt() { return Runtime::current(); }

}  // namespace eng
