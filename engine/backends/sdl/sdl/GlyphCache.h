#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/Renderer.h"
#include "sdl/SdlHandles.h"

namespace eng::sdl {

// Texts turned into white glyph pixels at device resolution, one texture per text object, made again
// only when what decides its glyphs changes (its colours are applied when drawing). The fonts stay
// open by file and pixel size.
class GlyphCache {
public:
    // What decides a text's glyph pixels; its colours are applied when drawing, so they are not part.
    struct GlyphKey {
        std::string text, font;
        float fontSize = 0, wrapWidth = 0;
        TextAlign align = TextAlign::Center;
        friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
    };
    struct TextEntry {
        bool ready = false;
        std::uint64_t revision = 0;
        GlyphKey key;
        TexturePtr texture;  // white glyphs, null for an empty text
        int pixelWidth = 0, pixelHeight = 0;
        std::uint64_t lastFrame = 0;
    };

    // `bundleDir` resolves text fonts ("Fonts/1.ttf"); `defaultFont` draws texts that name no font or
    // one that cannot be opened; `pixelsPerUnit` is the letterbox's scale.
    GlyphCache(SDL_Renderer* renderer, std::filesystem::path bundleDir, std::filesystem::path defaultFont,
               double pixelsPerUnit);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // A text's size in canvas units; drawing it next needs no second rasterisation.
    void measure(const TextStyle& style, float& width, float& height);
    // The glyphs of a text object drawn in frame `frame`; null for a draw without a style.
    const TextEntry* entry(const TextDraw& draw, std::uint64_t frame);
    // Gives back the pixels of texts not drawn for a while.
    void prune(std::uint64_t frame);
    // How often a text was turned into pixels, for checking the cache.
    int rasterisations() const { return rasterisations_; }

private:
    struct Raster {
        SurfacePtr surface;  // null for an empty text
        int pixelWidth = 0, pixelHeight = 0;
    };

    static GlyphKey glyphKey(const TextStyle& style);
    _TTF_Font* font(const std::string& bundlePath, int pixelSize);
    Raster rasterise(const GlyphKey& key);

    SDL_Renderer* renderer_;
    std::filesystem::path bundleDir_, defaultFont_;
    double pixelsPerUnit_;
    bool ttfReady_ = false;
    std::unordered_map<std::string, FontPtr> fonts_;  // by "path@size"
    std::unordered_map<std::uint64_t, TextEntry> texts_;  // by text object id
    GlyphKey lastMeasuredKey_;
    std::optional<Raster> lastMeasured_;  // the text measured last, so drawing it next needs no second rasterisation
    int rasterisations_ = 0;
};

}  // namespace eng::sdl
