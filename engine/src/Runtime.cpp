/*
 * Ties the engine's services to one backend and drives them. frame() moves time on: waiting
 * callbacks first, then tweens, sprites and frame listeners. render() then walks the stage and the
 * overlay and turns each visible object into a draw command, without moving time. Pictures are
 * loaded on first request and shared while a handle lives. The state sits in Impl, and the newest
 * runtime is reached through a global pointer that goes back to the one before it on destruction.
 */
#include "engine/Runtime.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "PictureBook.h"
#include "engine/HiResImages.h"

namespace eng {

namespace {
// Runtimes nest: each keeps the one it displaced in Impl::previous and its destructor puts that
// one back.
Runtime* currentRuntime = nullptr;
constexpr int kPlaceholderSize = 64;  // a missing picture still shows, as a box of this size
}  // namespace

struct Runtime::Impl {
    Impl(Backend& backend, RuntimeConfig config)
        : backend(backend),
          files(config.bundleDir, config.documentsDir),
          device(backend.deviceInfo(), [&backend](bool on) { backend.keepScreenOn(on); }),
          settings(std::move(config.settings)),
          audio(backend.audio(), config.bundleDir.string()),
          tweens(&events),
          touch(overlay, stage, &events),
          scenes(stage, tweens, events),
          pictures(std::make_shared<PictureBook>(backend.renderer())) {}

    // Each listener stays at one address and is only destroyed after a dispatch, so one that removes
    // itself or adds another while it runs is never moved or destroyed under its own feet.
    struct FrameListener {
        FrameListenerId id;
        std::function<void()> fn;
        bool removed = false;
    };
    struct Animated {
        Ref<Sprite> sprite;
        std::uint64_t since;  // the frame in which it started: it has already shown that frame's time
    };

    // Members are built in this order and destroyed in reverse. Tweens, touch and scenes are
    // handed events, stage or overlay in the constructor, so those three have to stay declared
    // above them.
    Backend& backend;
    Events events;
    Files files;
    Device device;
    Random random;
    Settings settings;
    Plugins plugins;
    Audio audio;
    TweenManager tweens;
    Group stage;
    Group overlay;
    Touch touch;
    SceneManager scenes;

    std::shared_ptr<PictureBook> pictures;              // loaded pictures, while something holds them
    std::unordered_map<std::string, Texture> missing;   // pictures that could not be loaded, reported once
    std::vector<Animated> animated;
    std::vector<std::unique_ptr<FrameListener>> frameListeners;
    FrameListenerId nextListener = 1;
    // A depth, not a flag: if a listener calls frame(), only the end of the outermost dispatch may
    // sweep the list.
    int dispatchingFrame = 0;
    std::uint64_t frames = 0;
    std::vector<std::function<void()>> waitingForBundle;
    struct WaitForPictures {
        // A time on the backend's clock, not a duration.
        double until;
        std::function<void()> then;
    };
    std::vector<WaitForPictures> waitingForPictures;
    double lastClock = 0;
    Runtime* previous = nullptr;

    // A null parent means the stage, so an object lands in the overlay only when the caller passes
    // the overlay or a group inside it.
    Group& parentOr(Group* parent) { return parent ? *parent : stage; }
    // The picture's dense variant when the screen warrants it and the bundle has it, else the picture.
    Texture loadDensest(const std::string& relPath, double drawnScale);

    void advanceSprites(double elapsed) {
        // Compacted in place: dead and stopped sprites leave the list, the rest advance.
        std::size_t kept = 0;
        // With A playing, B stopped and C playing, A stays at 0, C moves from 2 to 1, and the
        // resize to 2 drops the rest.
        for (std::size_t i = 0; i < animated.size(); ++i) {
            Animated& a = animated[i];
            Sprite* s = a.sprite.get();
            if (!s) continue;
            if (!s->isPlaying()) {
                // Clearing the flag as the sprite leaves the list lets animate() enlist it again
                // later.
                s->animated_ = false;
                continue;
            }
            // A sprite enlisted during this frame's tween update carries the current frame number
            // and waits for the next frame, so it does not lose the time that passed before it
            // started.
            if (a.since != frames) s->advance(elapsed);
            // Asked again because advance() may have brought the animation to its end.
            if (!s->isPlaying()) {
                s->animated_ = false;
                continue;
            }
            if (kept != i) animated[kept] = std::move(a);
            ++kept;
        }
        animated.resize(kept);
    }

    void dispatchFrameListeners() {
        ++dispatchingFrame;
        const std::size_t count = frameListeners.size();  // one added now first runs next frame
        for (std::size_t i = 0; i < count; ++i) {
            FrameListener& l = *frameListeners[i];
            // The flag is read just before the call, so a listener removed by an earlier one in
            // the same dispatch no longer runs.
            if (!l.removed) events.guard(l.fn);
        }
        --dispatchingFrame;
        sweepFrameListeners();
    }

    void sweepFrameListeners() {
        // Erasing during a dispatch would shift the indices and shrink the list below the count
        // the loop took at its start, so removal waits until the depth is back at 0.
        if (dispatchingFrame == 0) std::erase_if(frameListeners, [](const auto& l) { return l->removed; });
    }

    // Recursive walk that carries transform and alpha down the tree. Alpha multiplies, so a child
    // at 0.5 in a group at 0.5 is drawn at 0.25, and a hidden or fully transparent group skips its
    // whole subtree.
    void draw(Renderer& r, DisplayObject& obj, const Transform& parentWorld, float parentAlpha) {
        if (!obj.isVisible) return;
        const float alpha = parentAlpha * obj.alpha;
        if (alpha <= 0) return;
        const Transform world = obj.localTransform().then(parentWorld);
        auto common = [&](DrawCommon& d) {
            d.objectId = obj.id();
            d.world = world;
            d.width = obj.width();
            d.height = obj.height();
            d.anchorX = obj.anchorX;
            d.anchorY = obj.anchorY;
            d.alpha = alpha;
            // Unlike alpha, brightness is the object's own and is not passed down to children.
            d.brightness = obj.hasBrightness ? obj.intensity : 0.f;
        };
        // The casts rely on kind() matching the real type, so a new kind needs its own case here.
        switch (obj.kind()) {
            case DisplayObject::Kind::Group:
                for (const auto& child : static_cast<Group&>(obj).children()) draw(r, *child, world, alpha);
                break;
            case DisplayObject::Kind::Rect: {
                const auto& rect = static_cast<const Rect&>(obj);
                RectDraw d;
                common(d);
                d.cornerRadius = rect.cornerRadius;
                d.fill = rect.fill;
                d.stroke = rect.stroke;
                d.strokeWidth = rect.strokeWidth;
                r.drawRect(d);
                break;
            }
            case DisplayObject::Kind::Image: {
                const auto& image = static_cast<const Image&>(obj);
                ImageDraw d;
                common(d);
                // The command points at the image's texture and does not copy it, so the pointer
                // holds only as long as the image keeps that texture.
                d.texture = &image.texture();
                d.source = {0, 0, image.texture().pixelWidth(), image.texture().pixelHeight()};
                d.tint = image.tint;
                r.drawImage(d);
                break;
            }
            case DisplayObject::Kind::Sprite: {
                const auto& sprite = static_cast<const Sprite&>(obj);
                ImageDraw d;
                common(d);
                d.texture = &sprite.sheet().texture();
                d.frame = sprite.sheetFrame();
                d.source = sprite.sheet().frameRect(d.frame);
                d.tint = sprite.tint;
                r.drawImage(d);
                break;
            }
            case DisplayObject::Kind::Text: {
                const auto& text = static_cast<const Text&>(obj);
                TextDraw d;
                common(d);
                d.style = &text.style();
                d.revision = text.revision();
                r.drawText(d);
                break;
            }
        }
    }
};

Runtime::Runtime(Backend& backend, RuntimeConfig config) {
    // Current from the start, so whatever the members build may already reach the runtime.
    Runtime* previous = currentRuntime;
    currentRuntime = this;
    try {
        impl_ = std::make_unique<Impl>(backend, std::move(config));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the pointer has to be put back
        // here.
        currentRuntime = previous;
        throw;
    }
    impl_->previous = previous;
    impl_->lastClock = backend.nowMs();
    // The clock refers to the backend, which therefore has to outlive the runtime.
    impl_->tweens.setClock([&backend] { return backend.nowMs(); });
    // Gives the tweens the same starting time as lastClock before the first frame().
    impl_->tweens.update(impl_->lastClock);
}

Runtime::~Runtime() {
    // Torn down while still current: scenes and services first (they may still look at the display
    // tree or the registry as they go), then the display tree, then the tweens and listeners.
    impl_->scenes.shutdown();
    impl_->overlay.clear();
    impl_->stage.clear();
    impl_->tweens.cancelAll();
    impl_->frameListeners.clear();
    impl_->animated.clear();
    Runtime* previous = impl_->previous;
    // reset() empties impl_ before it destroys the members, so from here exists() is false and the
    // accessors have nothing to reach. That is why the steps above clear things by hand first, and
    // why previous is copied out.
    impl_.reset();
    if (currentRuntime == this) currentRuntime = previous;
}

Runtime& Runtime::current() {
    if (!currentRuntime) throw std::logic_error("no runtime");
    return *currentRuntime;
}

// The pointer is set before impl_ is built, so both are checked: during construction current()
// already returns the runtime while exists() is still false.
bool Runtime::exists() { return currentRuntime != nullptr && currentRuntime->impl_ != nullptr; }

Group& Runtime::stage() { return impl_->stage; }
Group& Runtime::overlay() { return impl_->overlay; }
TweenManager& Runtime::tweens() { return impl_->tweens; }
SceneManager& Runtime::scenes() { return impl_->scenes; }
Touch& Runtime::touch() { return impl_->touch; }
Events& Runtime::events() { return impl_->events; }
Audio& Runtime::audio() { return impl_->audio; }
Files& Runtime::files() { return impl_->files; }
Device& Runtime::device() { return impl_->device; }
Random& Runtime::random() { return impl_->random; }
Settings& Runtime::settings() { return impl_->settings; }
Plugins& Runtime::plugins() { return impl_->plugins; }
Backend& Runtime::backend() { return impl_->backend; }

// Reads the clock afresh, so two calls within one frame may differ, while tweens and sprites share
// the single time frame() took.
double Runtime::now() { return impl_->backend.nowMs(); }

Group& Runtime::newGroup(Group* parent) { return impl_->parentOr(parent).add<Group>(); }

Rect& Runtime::newRect(Group* parent, float x, float y, float width, float height) {
    return newRoundedRect(parent, x, y, width, height, 0);
}

Rect& Runtime::newRoundedRect(Group* parent, float x, float y, float width, float height, float cornerRadius) {
    Rect& r = impl_->parentOr(parent).add<Rect>(width, height, cornerRadius);
    r.x = x;
    r.y = y;
    return r;
}

// A picture that cannot be loaded still gives an Image, made from the placeholder texture.
Image& Runtime::newImage(Group* parent, const std::string& relPath, float x, float y) {
    return newImage(parent, texture(relPath), x, y);
}

Image& Runtime::newImage(Group* parent, Texture picture, float x, float y) {
    Image& img = impl_->parentOr(parent).add<Image>(std::move(picture));
    img.x = x;
    img.y = y;
    return img;
}

Text& Runtime::newText(Group* parent, TextStyle style, float x, float y) {
    Text& t = impl_->parentOr(parent).add<Text>(std::move(style));
    t.x = x;
    t.y = y;
    return t;
}

Sprite& Runtime::newSprite(Group* parent, std::shared_ptr<const ImageSheet> sheet, float x, float y) {
    Sprite& s = impl_->parentOr(parent).add<Sprite>(std::move(sheet));
    s.x = x;
    s.y = y;
    return s;
}

Texture Runtime::Impl::loadDensest(const std::string& relPath, double drawnScale) {
    Renderer& renderer = backend.renderer();
    const double drawnPixelsPerUnit = backend.pixelsPerUnit() * drawnScale;
    const int density = backend.artDensity(drawnScale);
    if (density > 1) {
        const std::string dense = HiResImages::variantPath(relPath, density);
        std::error_code error;
        // With an error code the check does not throw; a failed lookup counts as no variant and
        // falls through to the base picture.
        if (std::filesystem::is_regular_file(files.bundlePath(dense), error)) {
            Texture tex = renderer.loadTextureDrawnAt(files.bundlePath(dense), drawnPixelsPerUnit);
            // A variant the device cannot take (beyond its texture size limit) leaves the base picture.
            if (tex.isLoaded()) {
                tex.path = dense;
                tex.density = static_cast<float>(density);
                // Back to the base picture's units, rounded to nearest: 101 pixels at density 2
                // give (101 + 1) / 2 = 51.
                tex.width = (tex.width + density / 2) / density;
                tex.height = (tex.height + density / 2) / density;
                return tex;
            }
        }
    }
    Texture tex = renderer.loadTextureDrawnAt(files.bundlePath(relPath), drawnPixelsPerUnit);
    tex.path = relPath;
    return tex;
}

// Looks among the held pictures, then the known failures, and only then loads. While a handle is
// alive, drawnScale has no effect: the density chosen at the first load stays. A path that failed
// once is not tried again in this runtime.
Texture Runtime::texture(const std::string& relPath, double drawnScale) {
    if (std::optional<Texture> held = impl_->pictures->find(relPath)) return *std::move(held);
    if (auto it = impl_->missing.find(relPath); it != impl_->missing.end()) return it->second;
    Texture tex = impl_->loadDensest(relPath, drawnScale);
    if (!tex.isLoaded()) {
        // Reported once: the failure is kept with the path.
        tex.width = tex.height = kPlaceholderSize;
        impl_->events.reportError("missing image: " + relPath);
        return impl_->missing.emplace(relPath, std::move(tex)).first->second;
    }
    return impl_->pictures->lend(relPath, std::move(tex));
}

void Runtime::animate(Sprite& sprite) {
    // A sprite listed twice would advance twice in each frame.
    if (sprite.animated_) return;
    sprite.animated_ = true;
    impl_->animated.push_back({sprite.refAs<Sprite>(), impl_->frames});
}

Runtime::FrameListenerId Runtime::addFrameListener(std::function<void()> listener) {
    impl_->frameListeners.push_back(
        std::make_unique<Impl::FrameListener>(Impl::FrameListener{impl_->nextListener, std::move(listener)}));
    // Ids start at 1 and count up, so the id of a removed listener is not handed out again.
    return impl_->nextListener++;
}

// Marks first and sweeps after, so a listener may remove itself while it runs. An unknown id
// changes nothing.
void Runtime::removeFrameListener(FrameListenerId id) {
    for (auto& l : impl_->frameListeners) {
        if (l->id == id) l->removed = true;
    }
    impl_->sweepFrameListeners();
}

// When the bundle is ready, the callback runs inside this call and not through events.guard;
// otherwise frame() runs it later.
void Runtime::whenBundleReady(std::function<void()> then) {
    if (impl_->backend.bundleReady()) {
        then();
        return;
    }
    impl_->waitingForBundle.push_back(std::move(then));
}

void Runtime::whenPicturesDecoded(double deadlineMs, std::function<void()> then) {
    if (impl_->backend.renderer().picturesDecoding() == 0) {
        then();
        return;
    }
    // The wait becomes a point in time: 250 ms asked for at 1000 gives 1250, and the callback runs
    // in the first frame at or after that, or sooner once nothing is left to decode.
    impl_->waitingForPictures.push_back({impl_->backend.nowMs() + deadlineMs, std::move(then)});
}

void Runtime::frame() {
    Impl& m = *impl_;
    if (!m.waitingForBundle.empty() && m.backend.bundleReady()) {
        std::vector<std::function<void()>> ready;
        // The list is emptied before the callbacks run, so a nested frame() cannot run them a
        // second time.
        ready.swap(m.waitingForBundle);
        for (auto& then : ready) m.events.guard(then);
    }
    const double now = m.backend.nowMs();
    if (!m.waitingForPictures.empty()) {
        const bool decoded = m.backend.renderer().picturesDecoding() == 0;
        // Due callbacks are gathered first and run after the filtering, because one may call
        // whenPicturesDecoded() and add to the very list being filtered.
        std::vector<Impl::WaitForPictures> due;
        std::erase_if(m.waitingForPictures, [&](Impl::WaitForPictures& w) {
            if (!decoded && now < w.until) return false;
            due.push_back(std::move(w));
            return true;
        });
        for (auto& w : due) m.events.guard(w.then);
    }
    // A clock that steps back counts as no time: from 1000 to 990 gives 0, and a next frame at
    // 1006 then gives 16.
    const double elapsed = now > m.lastClock ? now - m.lastClock : 0;
    m.lastClock = now;
    // Counted before the tweens update, so that a sprite started from there is stamped with this
    // frame and skipped by advanceSprites().
    ++m.frames;
    m.tweens.update(now);
    m.advanceSprites(elapsed);
    // Listeners come last and so see tweens and sprites already at this frame's state.
    m.dispatchFrameListeners();
}

void Runtime::render() { renderTo(impl_->backend.renderer()); }

void Runtime::renderTo(Renderer& r) {
    r.beginFrame();
    const Transform identity;
    impl_->draw(r, impl_->stage, identity, 1);
    // Drawn after the whole stage, and from the identity again, so nothing set on the stage
    // affects the overlay.
    impl_->draw(r, impl_->overlay, identity, 1);
    r.endFrame();
}

// Counts calls of frame(), not renders.
std::uint64_t Runtime::frameCount() const { return impl_->frames; }

}  // namespace eng
