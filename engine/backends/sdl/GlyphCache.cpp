/*
 * Turns texts into white glyph textures and keeps one per object, so an unchanged text is not
 * rasterised again while it keeps being drawn. measure and entry share rasterise, which gets its
 * fonts from font. The last measured raster is held back so that entry can take it over when the
 * same text is drawn next. entry and prune must be given the same frame counter, since a text's
 * age is the difference between the two.
 */
#include "sdl/GlyphCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace eng::sdl {
namespace {

constexpr std::uint64_t kTextPruneAfterFrames = 600;  // a text not drawn for 10 s gives its pixels back

}  // namespace

GlyphCache::GlyphCache(SDL_Renderer* renderer, std::filesystem::path bundleDir, std::filesystem::path defaultFont,
                       double pixelsPerUnit)
    : renderer_(renderer),
      bundleDir_(std::move(bundleDir)),
      defaultFont_(std::move(defaultFont)),
      pixelsPerUnit_(pixelsPerUnit) {
    // A failed start is not fatal: font then returns null for every request and rasterise gives an
    // empty Raster.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) SDL_Log("text disabled: %s", TTF_GetError());
}

GlyphCache::~GlyphCache() {
    // Fonts must close before the font library shuts down.
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

// Holds what shapes the glyphs. Colour is left out because they are rasterised white, so
// recolouring a text keeps its texture.
GlyphCache::GlyphKey GlyphCache::glyphKey(const TextStyle& style) {
    return {style.text, style.font, style.fontSize, style.wrapWidth, style.align};
}

TTF_Font* GlyphCache::font(const std::string& bundlePath, int pixelSize) {
    if (!ttfReady_) return nullptr;
    // An opened font has one fixed size, so each size is an entry of its own, such as "a.ttf@24".
    // A default font opened as fallback is stored under the requested path, which also keeps the
    // failure from being logged again.
    const std::string key = bundlePath + "@" + std::to_string(pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second.get();
    FontPtr opened;
    if (!bundlePath.empty()) {
        opened.reset(TTF_OpenFont((bundleDir_ / bundlePath).string().c_str(), pixelSize));
        if (!opened) SDL_Log("cannot open font %s, using the default font: %s", bundlePath.c_str(), TTF_GetError());
    }
    if (!opened) opened.reset(TTF_OpenFont(defaultFont_.string().c_str(), pixelSize));
    if (!opened) SDL_Log("cannot open the default font %s: %s", defaultFont_.string().c_str(), TTF_GetError());
    // A font that failed stays failed: remembered as null so it is not retried every frame.
    return fonts_.emplace(key, std::move(opened)).first->second.get();
}

GlyphCache::Raster GlyphCache::rasterise(const GlyphKey& key) {
    // Glyphs are drawn at device resolution so texts stay sharp on a large screen.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(key.fontSize * pixelsPerUnit_)));
    TTF_Font* f = font(key.font, pixelSize);
    if (!f) return {};
    // An empty text has no surface but keeps the height of a line, so a layout does not collapse
    // around it.
    if (key.text.empty()) return {nullptr, 0, TTF_FontHeight(f)};
    // Alignment is state of the font object, which texts share, so it is set before each
    // rendering.
    TTF_SetFontWrappedAlign(f, key.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : key.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
    const Uint32 wrap = key.wrapWidth > 0 ? static_cast<Uint32>(std::lround(key.wrapWidth * pixelsPerUnit_)) : 0;
    ++rasterisations_;
    // Wrapping at 0 still breaks at newlines, so one-line texts with "\n" get their lines too.
    SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), SDL_Color{255, 255, 255, 255}, wrap));
    if (!surface) {
        SDL_Log("cannot draw text: %s", TTF_GetError());
        return {nullptr, 0, TTF_FontHeight(f)};
    }
    const int w = surface->w, h = surface->h;
    return {std::move(surface), w, h};
}

void GlyphCache::measure(const TextStyle& style, float& width, float& height) {
    GlyphKey key = glyphKey(style);
    if (!lastMeasured_ || !(lastMeasuredKey_ == key)) {
        lastMeasured_ = rasterise(key);
        lastMeasuredKey_ = std::move(key);
    }
    width = static_cast<float>(lastMeasured_->pixelWidth / pixelsPerUnit_);
    height = static_cast<float>(lastMeasured_->pixelHeight / pixelsPerUnit_);
}

const GlyphCache::TextEntry* GlyphCache::entry(const TextDraw& draw, std::uint64_t frame) {
    if (!draw.style) return nullptr;
    TextEntry& entry = texts_[draw.objectId];
    entry.lastFrame = frame;
    // Revision 0 never takes this shortcut; such a text is compared by its key on every draw.
    if (entry.ready && draw.revision != 0 && entry.revision == draw.revision) return &entry;
    GlyphKey key = glyphKey(*draw.style);
    // Stored before the key comparison, so a change of colour alone takes the shortcut again from
    // the next draw on.
    entry.revision = draw.revision;
    if (entry.ready && entry.key == key) return &entry;  // only colours changed: the same glyphs

    Raster raster;
    if (lastMeasured_ && lastMeasuredKey_ == key) {
        raster = std::move(*lastMeasured_);
        // The surface has been moved out. Keeping the entry would hand a null surface to the next
        // object with the same text.
        lastMeasured_.reset();
    } else {
        raster = rasterise(key);
    }
    // An empty or failed text is kept as ready with a null texture, so it is not tried again until
    // its key changes.
    entry.texture.reset(raster.surface ? SDL_CreateTextureFromSurface(renderer_, raster.surface.get()) : nullptr);
    entry.pixelWidth = raster.pixelWidth;
    entry.pixelHeight = raster.pixelHeight;
    entry.key = std::move(key);
    entry.ready = true;
    return &entry;
}

void GlyphCache::prune(std::uint64_t frame) {
    // Adding on the left avoids unsigned wrap-around. A text last drawn in frame 100 survives
    // frame 700 and goes at 701.
    std::erase_if(texts_, [&](const auto& item) { return item.second.lastFrame + kTextPruneAfterFrames < frame; });
}

}  // namespace eng::sdl
