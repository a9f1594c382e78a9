#include "sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "sdl/BoxToPixels.h"
#include "sdl/RoundedOutline.h"

namespace eng::sdl {
namespace {

Uint8 channel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

SDL_Color toSdl(const Color& c, float alpha) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)}; }

// The white of the brightness pass: added on top, weighted by the layer's own opacity.
SDL_Color brightWhite(float brightness, Uint8 layerAlpha) {
    const Uint8 v = channel(brightness);
    return {v, v, v, layerAlpha};
}

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// Magenta and black squares: a picture that failed to load must be impossible to overlook.
TexturePtr makePlaceholder(SDL_Renderer* renderer) {
    constexpr int kSide = 8, kCell = 2;
    SurfacePtr checker(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(checker->pixels) + y * checker->pitch);
        for (int x = 0; x < kSide; ++x) row[x] = ((x / kCell + y / kCell) % 2) ? 0xff000000u : 0xffff00ffu;
    }
    TexturePtr placeholder(SDL_CreateTextureFromSurface(renderer, checker.get()));
    SDL_SetTextureScaleMode(placeholder.get(), SDL_ScaleModeNearest);
    return placeholder;
}

// The part of the picture a draw call shows, as fractions of the picture; none for a sheet frame that
// does not exist.
std::optional<SDL_FRect> shownPart(const TextureStore::LoadedTexture& loaded, const ImageDraw& draw) {
    FrameRect source = draw.source;
    // The source is in the pixels of the file the engine knows of; as a fraction of that file it also
    // fits this renderer's copy when that is a denser variant of it (a screenshot).
    int fileWidth = draw.texture->pixelWidth(), fileHeight = draw.texture->pixelHeight();
    if (fileWidth <= 0 || fileHeight <= 0) {
        fileWidth = loaded.width;
        fileHeight = loaded.height;
    }
    if (source.w <= 0 || source.h <= 0) {
        if (draw.frame != 0) return std::nullopt;
        source = {0, 0, fileWidth, fileHeight};
    }
    const auto w = static_cast<float>(fileWidth), h = static_cast<float>(fileHeight);
    return SDL_FRect{static_cast<float>(source.x) / w, static_cast<float>(source.y) / h,
                     static_cast<float>(source.w) / w, static_cast<float>(source.h) / h};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int deviceWidth, int deviceHeight, std::filesystem::path bundleDir,
                         std::filesystem::path defaultFont)
    : renderer_(renderer),
      deviceWidth_(deviceWidth),
      deviceHeight_(deviceHeight),
      letterbox_(Letterbox::fit(deviceWidth, deviceHeight)),
      glyphs_(renderer, bundleDir, std::move(defaultFont), letterbox_.scale),
      software_(isSoftware(renderer)),
      textures_(renderer, software_, std::move(bundleDir), letterbox_.scale) {
    IMG_Init(IMG_INIT_PNG);
    screen_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, deviceWidth,
                                    deviceHeight));
    if (!screen_) SDL_Log("no device screen texture: %s", SDL_GetError());
    SDL_SetTextureScaleMode(screen_.get(), SDL_ScaleModeLinear);
    placeholder_ = makePlaceholder(renderer_);
}

SdlRenderer::~SdlRenderer() = default;

Texture SdlRenderer::loadTexture(const std::string& path) { return textures_.load(path, true); }

void SdlRenderer::releaseTexture(int id) { textures_.release(id); }

int SdlRenderer::heldPictures() const { return textures_.heldPictures(); }

std::size_t SdlRenderer::heldPictureBytes() const { return textures_.heldPictureBytes(); }

void SdlRenderer::finishLoading() { textures_.finishLoading(); }

void SdlRenderer::measureText(const TextStyle& style, float& width, float& height) {
    glyphs_.measure(style, width, height);
}

void SdlRenderer::beginFrame() {
    ++frame_;
    textures_.adoptDecodedPictures();
    // Dense pictures are decoded once the game draws: the start itself is not held up by them.
    textures_.startDecoding();
    SDL_SetRenderTarget(renderer_, screen_.get());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (letterbox_.hasSideBands(deviceWidth_)) {
        // The bands beside a portrait column keep their colour: nothing is drawn outside the column.
        const SDL_Color band = toSdl(Letterbox::kBandColour, 1);
        const int left = static_cast<int>(letterbox_.columnLeft);
        const int right = left + static_cast<int>(letterbox_.columnWidth);
        const SDL_Rect bands[] = {{0, 0, left, deviceHeight_}, {right, 0, deviceWidth_ - right, deviceHeight_}};
        SDL_SetRenderDrawColor(renderer_, band.r, band.g, band.b, 255);
        SDL_RenderFillRects(renderer_, bands, 2);
    }
    clipToColumn(true);
}

void SdlRenderer::clipToColumn(bool clip) {
    if (!letterbox_.hasSideBands(deviceWidth_)) return;
    const SDL_Rect column{static_cast<int>(letterbox_.columnLeft), 0, static_cast<int>(letterbox_.columnWidth),
                          deviceHeight_};
    SDL_RenderSetClipRect(renderer_, clip ? &column : nullptr);
}

void SdlRenderer::endFrame() {
    clipToColumn(false);
    if (frame_ % 120 == 0) glyphs_.prune(frame_);
    SDL_SetRenderTarget(renderer_, nullptr);
}

void SdlRenderer::submit(SDL_Texture* texture, bool additive) {
    const std::vector<SDL_Vertex>& vertices = mesh_.vertices();
    const std::vector<int>& indices = mesh_.indices();
    if (indices.empty()) return;
    const SDL_BlendMode mode = additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    if (texture) {
        SDL_SetTextureBlendMode(texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::submitShape(SDL_Color color, float brightness) {
    submit(nullptr, false);
    if (brightness > 0) {
        mesh_.recolor(brightWhite(brightness, color.a));
        submit(nullptr, true);
    }
}

void SdlRenderer::fillRects(const std::vector<SDL_Rect>& rects, SDL_Color color, float brightness) {
    if (rects.empty()) return;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRects(renderer_, rects.data(), static_cast<int>(rects.size()));
    if (brightness > 0) {
        const SDL_Color white = brightWhite(brightness, color.a);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_ADD);
        SDL_SetRenderDrawColor(renderer_, white.r, white.g, white.b, white.a);
        SDL_RenderFillRects(renderer_, rects.data(), static_cast<int>(rects.size()));
    }
}

void SdlRenderer::drawRect(const RectDraw& draw) {
    if (draw.alpha <= 0 || draw.width <= 0 || draw.height <= 0) return;
    const BoxToPixels map(draw, draw.width, draw.height, letterbox_);
    const double w = draw.width, h = draw.height;
    // The stroke is centred on the edge; the fill stops where the stroke begins so that a translucent
    // stroke does not darken over the fill.
    const double half = std::max(0.0f, draw.strokeWidth) / 2;
    const double inset = std::min(half, std::min(w, h) / 2);
    const double radius = std::max(0.0f, draw.cornerRadius);
    const double outerRadius = radius > 0 ? radius + half : 0;
    const double innerRadius = std::max(0.0, radius - inset);
    const SDL_Color fill = toSdl(draw.fill, draw.alpha);
    const SDL_Color stroke = toSdl(draw.stroke, draw.alpha);
    const bool stroked = half > 0 && stroke.a > 0;
    if (fill.a == 0 && !stroked) return;

    if (map.isAxisAligned()) {
        // The usual case (boxes are moved and scaled, never turned): whole-pixel rectangles, one set for
        // the fill and one for the stroke, that share no pixel and leave none out.
        const auto pixelBox = [&](double x0, double y0, double x1, double y1, double r) {
            const SDL_FPoint a = map(x0, y0), b = map(x1, y1);
            return PixelBox{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y),
                            r * std::abs(map.a), r * std::abs(map.d)};
        };
        const PixelBox inner = pixelBox(inset, inset, w - inset, h - inset, innerRadius);
        const PixelBox outer = half > 0 ? pixelBox(-half, -half, w + half, h + half, outerRadius) : inner;
        spans_.build(outer, inner, deviceWidth_, deviceHeight_);
        if (fill.a > 0) fillRects(spans_.fill(), fill, draw.brightness);
        if (stroked) fillRects(spans_.stroke(), stroke, draw.brightness);
        return;
    }

    // A turned box: the fill as a fan and the stroke as a ring on the very same inner outline, so the
    // triangle filler's shared-edge rule leaves no seam between them.
    const int segments =
        radius > 0 ? std::clamp(static_cast<int>(std::ceil(1.5 * std::sqrt((radius + half) * map.pixelsPerUnit()))), 2, 24)
                   : 0;
    const auto inner = roundedOutline(inset, inset, w - inset, h - inset, innerRadius, segments);
    if (fill.a > 0) {
        mesh_.clear();
        mesh_.addFan(inner, {w / 2, h / 2}, map, fill);
        submitShape(fill, draw.brightness);
    }
    if (stroked) {
        mesh_.clear();
        const auto outer = roundedOutline(-half, -half, w + half, h + half, outerRadius, segments);
        mesh_.addRing(outer, inner, map, stroke);
        submitShape(stroke, draw.brightness);
    }
}

void SdlRenderer::drawImage(const ImageDraw& draw) {
    const SDL_Color color = toSdl(draw.tint, draw.alpha);
    if (color.a == 0) return;
    LoadedTexture* loaded = draw.texture ? textures_.find(*draw.texture) : nullptr;
    if (!loaded) {
        drawPlaceholder(draw, color);
        return;
    }
    const std::optional<SDL_FRect> uv = shownPart(*loaded, draw);
    if (!uv) return;  // a sheet frame that does not exist shows nothing
    if (loaded->tiles.empty()) {
        drawPicture(*loaded, draw, *uv, color);
    } else {
        drawTiles(*loaded, draw, *uv, color);
    }
}

void SdlRenderer::drawPlaceholder(const ImageDraw& draw, SDL_Color color) {
    float width = draw.width, height = draw.height;
    // A picture that never loaded has no size of its own; show the placeholder at a size one notices.
    if (width <= 0 || height <= 0) width = height = 32;
    const BoxToPixels map(draw, width, height, letterbox_);
    mesh_.clear();
    mesh_.addQuad(map, 0, 0, width, height, {0, 0, 1, 1}, color);
    submit(placeholder_.get(), false);
}

void SdlRenderer::drawPicture(LoadedTexture& loaded, const ImageDraw& draw, const SDL_FRect& uv, SDL_Color color) {
    const BoxToPixels map(draw, draw.width, draw.height, letterbox_);
    const int pieces =
        software_ ? softwarePieces(map, draw.width, draw.height, std::max(loaded.width, loaded.height)) : 1;
    mesh_.clear();
    mesh_.addQuadGrid(map, draw.width, draw.height, uv, pieces, color);
    submit(loaded.texture.get(), false);
    if (draw.brightness > 0) {
        SDL_Texture* white = textures_.silhouette(loaded);
        mesh_.recolor(brightWhite(draw.brightness, color.a));
        if (white) submit(white, true);
    }
}

void SdlRenderer::drawTiles(const LoadedTexture& loaded, const ImageDraw& draw, const SDL_FRect& uv,
                            SDL_Color color) {
    const float width = draw.width, height = draw.height;
    const BoxToPixels map(draw, width, height, letterbox_);
    const float brightness = draw.brightness;
    const auto w = static_cast<float>(loaded.width), h = static_cast<float>(loaded.height);
    for (const Tile& tile : loaded.tiles) {
        // The share of the drawn source that lies in this part, in fractions of the whole picture ...
        const float tu0 = static_cast<float>(tile.x) / w, tu1 = static_cast<float>(tile.x + tile.w) / w;
        const float tv0 = static_cast<float>(tile.y) / h, tv1 = static_cast<float>(tile.y + tile.h) / h;
        const float u0 = std::max(uv.x, tu0), u1 = std::min(uv.x + uv.w, tu1);
        const float v0 = std::max(uv.y, tv0), v1 = std::min(uv.y + uv.h, tv1);
        if (u1 <= u0 || v1 <= v0) continue;
        // ... the box it covers, and where that lies in the part's own texture.
        const double x0 = width * (u0 - uv.x) / uv.w, x1 = width * (u1 - uv.x) / uv.w;
        const double y0 = height * (v0 - uv.y) / uv.h, y1 = height * (v1 - uv.y) / uv.h;
        BoxToPixels part = map;
        part.tx += map.a * x0 + map.c * y0;
        part.ty += map.b * x0 + map.d * y0;
        const SDL_FRect partUv{(u0 - tu0) / (tu1 - tu0), (v0 - tv0) / (tv1 - tv0), (u1 - u0) / (tu1 - tu0),
                               (v1 - v0) / (tv1 - tv0)};
        mesh_.clear();
        const int pieces = softwarePieces(part, x1 - x0, y1 - y0, std::max(tile.w, tile.h));
        mesh_.addQuadGrid(part, x1 - x0, y1 - y0, partUv, pieces, color);
        submit(tile.texture.get(), false);
        if (brightness > 0) {
            mesh_.recolor(brightWhite(brightness, color.a));
            submit(tile.silhouette.get(), true);
        }
    }
}

void SdlRenderer::drawText(const TextDraw& draw) {
    if (draw.alpha <= 0) return;
    const GlyphCache::TextEntry* entry = glyphs_.entry(draw, frame_);
    if (!entry || !entry->texture) return;
    const auto width = static_cast<float>(entry->pixelWidth / letterbox_.scale);
    const auto height = static_cast<float>(entry->pixelHeight / letterbox_.scale);
    const BoxToPixels map(draw, width, height, letterbox_);
    const TextStyle& style = *draw.style;
    SDL_Texture* glyphs = entry->texture.get();

    struct Layer {
        const Color& color;
        double dx, dy;
    };
    std::vector<Layer> layers;
    if (style.embossed) {
        layers.push_back({style.highlight, -1, -1});
        layers.push_back({style.shadow, 1, 1});
    }
    layers.push_back({style.fill, 0, 0});

    for (const Layer& layer : layers) {
        const SDL_Color color = toSdl(layer.color, draw.alpha);
        if (color.a == 0) continue;
        mesh_.clear();
        mesh_.addQuad(map, layer.dx, layer.dy, width + layer.dx, height + layer.dy, {0, 0, 1, 1}, color);
        submit(glyphs, false);
        if (draw.brightness > 0) {
            // The glyphs are white already, so they serve as their own silhouette.
            mesh_.recolor(brightWhite(draw.brightness, color.a));
            submit(glyphs, true);
        }
    }
}

SdlRenderer::Pixels SdlRenderer::readPixels() const {
    return ScreenPixels::read(renderer_, screen_.get(), deviceWidth_, deviceHeight_);
}

bool SdlRenderer::savePng(const std::filesystem::path& file) const { return readPixels().savePng(file); }

}  // namespace eng::sdl
