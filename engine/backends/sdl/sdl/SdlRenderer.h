#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Letterbox.h"
#include "engine/Renderer.h"
#include "sdl/BoxSpans.h"
#include "sdl/GlyphCache.h"
#include "sdl/Mesh.h"
#include "sdl/ScreenPixels.h"
#include "sdl/SdlHandles.h"
#include "sdl/TextureStore.h"

struct SDL_Color;
struct SDL_FRect;
struct SDL_Rect;

namespace eng::sdl {

// Draws the engine's draw calls with an SDL_Renderer onto the device screen: a target texture of the
// device's pixel size onto which the 640 x 640 canvas is letter-boxed. Whatever lies outside the device
// screen is cut off by the texture's edges; the backend then shows that texture in the window.
class SdlRenderer : public Renderer {
public:
    // The device screen as 0xAARRGGBB pixels, row by row.
    using Pixels = ScreenPixels;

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
    int textRasterisations() const { return glyphs_.rasterisations(); }

private:
    using LoadedTexture = TextureStore::LoadedTexture;

    // On a landscape screen, keeps drawing inside the game's portrait column (or lets it out).
    void clipToColumn(bool clip);
    // Fills whole-pixel rectangles in one colour, with the brightness pass added on top.
    void fillRects(const std::vector<SDL_Rect>& rects, SDL_Color color, float brightness);
    // The mesh in the colour it was made with, then again in white when the draw is brightened.
    void submitShape(SDL_Color color, float brightness);
    void submit(SDL_Texture* texture, bool additive);
    void drawPicture(LoadedTexture& loaded, const ImageDraw& draw, const SDL_FRect& uv, SDL_Color color);
    void drawPlaceholder(const ImageDraw& draw, SDL_Color color);
    void drawTiles(const LoadedTexture& loaded, const ImageDraw& draw, const SDL_FRect& uv, SDL_Color color);

    SDL_Renderer* renderer_;
    int deviceWidth_, deviceHeight_;
    Letterbox letterbox_;
    TexturePtr screen_;
    TexturePtr placeholder_;
    GlyphCache glyphs_;
    Mesh mesh_;  // the shape being drawn, kept from call to call: a frame draws hundreds of shapes
    BoxSpans spans_;
    std::uint64_t frame_ = 0;
    bool software_ = false;  // SDL's software renderer: large textured quads are drawn in pieces
    TextureStore textures_;  // last: its decoding thread stops before the textures it feeds go
};

}  // namespace eng::sdl
