#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Letterbox.h"
#include "engine/Renderer.h"
#include "sdl/BoxSpans.h"
#include "sdl/PictureLoader.h"
#include "sdl/SdlHandles.h"

struct SDL_Color;
struct SDL_Vertex;
struct SDL_FRect;

namespace eng::sdl {

// Draws the engine's draw calls with an SDL_Renderer onto the device screen: a target texture of the
// device's pixel size onto which the 640 x 640 canvas is letter-boxed. Whatever lies outside the device
// screen is cut off by the texture's edges; the backend then shows that texture in the window.
class SdlRenderer : public Renderer {
public:
    // The device screen as 0xAARRGGBB pixels, row by row.
    struct Pixels {
        int width = 0, height = 0;
        std::vector<std::uint32_t> argb;
        std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
    };

    // `bundleDir` resolves text fonts ("Fonts/1.ttf"); `defaultFont` draws texts that name no font or
    // one that cannot be opened.
    SdlRenderer(SDL_Renderer* renderer, int deviceWidth, int deviceHeight, std::filesystem::path bundleDir,
                std::filesystem::path defaultFont);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Texture loadTexture(const std::string& path) override;
    void releaseTexture(int id) override;
    // Never waits: a picture is loaded whole at once, a dense one shows its base picture until decoded.
    int picturesDecoding() const override { return 0; }
    void measureText(const TextStyle& style, float& width, float& height) override;
    void beginFrame() override;
    void drawRect(const RectDraw& draw) override;
    void drawImage(const ImageDraw& draw) override;
    void drawText(const TextDraw& draw) override;
    void endFrame() override;

    const Letterbox& letterbox() const { return letterbox_; }
    int deviceWidth() const { return deviceWidth_; }
    int deviceHeight() const { return deviceHeight_; }
    // The device screen as drawn by the last frame, for the window to show.
    SDL_Texture* screen() const { return screen_.get(); }
    Pixels readPixels() const;
    bool savePng(const std::filesystem::path& file) const;
    // Waits for the dense pictures still being decoded and takes them in (otherwise each is taken in at
    // the start of the frame after it is ready).
    void finishLoading();
    // Pictures loaded and not let go (each its texture, or its parts), and the bytes of their pixels.
    int heldPictures() const;
    std::size_t heldPictureBytes() const;
    // How often a text was turned into pixels, for checking the text cache.
    int textRasterisations() const { return textRasterisations_; }

private:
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
    // One part of a picture too large for the renderer to take whole.
    struct Tile {
        TexturePtr texture;
        TexturePtr silhouette;
        int x = 0, y = 0, w = 0, h = 0;  // its place in the picture, pixels
    };
    struct LoadedTexture {
        TexturePtr texture;
        TexturePtr silhouette;  // white with the picture's alpha, for the brightness pass; made on first use
        std::string path;
        int width = 0, height = 0;
        std::string shownFile;  // the file in `texture`: the base picture while a dense one is decoded
        std::vector<Tile> tiles;  // instead of `texture`, for a picture beyond the renderer's largest side
        bool held() const { return !path.empty(); }  // a slot let go keeps its id, never used again
    };
    struct Raster {
        SurfacePtr surface;  // null for an empty text
        int pixelWidth = 0, pixelHeight = 0;
    };

    // Loads a picture; a dense variant with `inBackground` shows its base picture until decoded.
    Texture loadPicture(const std::string& path, bool inBackground);
    void adoptDecodedPictures();
    static GlyphKey glyphKey(const TextStyle& style);
    _TTF_Font* font(const std::string& bundlePath, int pixelSize);
    Raster rasterise(const GlyphKey& key);
    TextEntry* textEntry(const TextDraw& draw);
    SDL_Texture* silhouette(LoadedTexture& loaded);
    // The id of this renderer's copy of a texture another renderer loaded (0 when it cannot be loaded).
    int foreignTexture(const Texture& texture);
    // On a landscape screen, keeps drawing inside the game's portrait column (or lets it out).
    void clipToColumn(bool clip);
    // Fills whole-pixel rectangles in one colour, with the brightness pass added on top.
    void fillRects(const std::vector<SDL_Rect>& rects, SDL_Color color, float brightness);
    void submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                bool additive);
    std::vector<Tile> cutIntoTiles(SDL_Surface* picture);
    void drawTiles(const LoadedTexture& loaded, const ImageDraw& draw, float width, float height,
                   const SDL_FRect& uv, SDL_Color color);

    SDL_Renderer* renderer_;
    int deviceWidth_, deviceHeight_;
    Letterbox letterbox_;
    std::filesystem::path bundleDir_, defaultFont_;
    TexturePtr screen_;
    TexturePtr placeholder_;
    std::vector<LoadedTexture> textures_;  // texture id n is textures_[n - 1]; ids are never reused
    std::unordered_map<std::string, int> textureIds_;
    std::unordered_map<std::string, int> foreignIds_;  // by the other renderer's path
    std::unordered_map<std::string, FontPtr> fonts_;  // by "path@size"
    std::unordered_map<std::uint64_t, TextEntry> texts_;  // by text object id
    GlyphKey lastMeasuredKey_;
    std::optional<Raster> lastMeasured_;  // the text measured last, so drawing it next needs no second rasterisation
    // Geometry of the shape being drawn, kept from call to call: a frame draws hundreds of shapes.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    BoxSpans spans_;
    std::uint64_t frame_ = 0;
    int textRasterisations_ = 0;
    bool ttfReady_ = false;
    bool software_ = false;  // SDL's software renderer: large textured quads are drawn in pieces
    PictureLoader pictures_;  // last: its thread stops before the textures it feeds go
};

}  // namespace eng::sdl
