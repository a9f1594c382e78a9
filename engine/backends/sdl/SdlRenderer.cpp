#include "sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

#include "engine/HiResImages.h"
#include "engine/SafeFile.h"
#include "sdl/BoxSpans.h"

namespace eng::sdl {
namespace {

// The engine names bundle pictures by their path inside the bundle; this renderer loaded them by their
// full path. Compared without building strings, since it runs for every picture drawn.
bool isSamePicture(const std::string& loadedPath, const std::string& drawnPath) {
    if (loadedPath == drawnPath) return true;
    if (drawnPath.size() >= loadedPath.size()) return false;
    const std::size_t start = loadedPath.size() - drawnPath.size();
    return loadedPath[start - 1] == '/' && loadedPath.compare(start, std::string::npos, drawnPath) == 0;
}


// Maps a draw call's local box (0..width, 0..height) to device pixels: anchor, then the object's world
// transform, then the canvas letterbox, folded into one affine map.
struct BoxToPixels {
    double a, b, c, d, tx, ty;

    BoxToPixels(const DrawCommon& draw, float width, float height, const Letterbox& box) {
        const Transform& t = draw.world;
        const double s = box.scale;
        const double ox = -draw.anchorX * width, oy = -draw.anchorY * height;
        a = s * t.a;
        b = s * t.b;
        c = s * t.c;
        d = s * t.d;
        tx = s * (t.a * ox + t.c * oy + t.tx) + box.offsetX;
        ty = s * (t.b * ox + t.d * oy + t.ty) + box.offsetY;
    }
    SDL_FPoint operator()(double x, double y) const {
        return {static_cast<float>(a * x + c * y + tx), static_cast<float>(b * x + d * y + ty)};
    }
    // Neither turned nor sheared: the local axes run along the screen's.
    bool isAxisAligned() const { return std::abs(b) <= 1e-9 * std::abs(a) && std::abs(c) <= 1e-9 * std::abs(d); }
    // How many pixels one local unit spans, on average over both axes.
    double pixelsPerUnit() const { return std::sqrt(std::abs(a * d - b * c)); }
};

Uint8 channel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

SDL_Color toSdl(const Color& c, float alpha) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)}; }

// The white of the brightness pass: added on top, weighted by the layer's own opacity.
SDL_Color brightWhite(float brightness, Uint8 layerAlpha) {
    const Uint8 v = channel(brightness);
    return {v, v, v, layerAlpha};
}

struct Point {
    double x, y;
};

// Outline of a rounded box, clockwise on screen, `segments` steps per corner (0 for square corners).
// Every outline made with the same `segments` has the same number of points, so two of them can be
// joined into a stroke ring point by point.
std::vector<Point> roundedOutline(double left, double top, double right, double bottom, double radius,
                                  int segments) {
    radius = std::clamp(radius, 0.0, std::min(right - left, bottom - top) / 2);
    const double corners[4][3] = {
        {right - radius, top + radius, 1.5 * std::numbers::pi},  // top right, from straight up
        {right - radius, bottom - radius, 0},        // bottom right, from the right
        {left + radius, bottom - radius, 0.5 * std::numbers::pi},
        {left + radius, top + radius, std::numbers::pi},
    };
    std::vector<Point> points;
    points.reserve(4 * (segments + 1));
    for (const auto& corner : corners) {
        for (int i = 0; i <= segments; ++i) {
            const double angle = corner[2] + (segments == 0 ? 0 : 0.5 * std::numbers::pi * i / segments);
            points.push_back({corner[0] + radius * std::cos(angle), corner[1] + radius * std::sin(angle)});
        }
    }
    return points;
}

void appendFan(const std::vector<Point>& outline, Point centre, const BoxToPixels& map, SDL_Color color,
               std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    vertices.push_back({map(centre.x, centre.y), color, {0, 0}});
    for (const Point& p : outline) vertices.push_back({map(p.x, p.y), color, {0, 0}});
    const int n = static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) {
        indices.insert(indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
    }
}

void appendRing(const std::vector<Point>& outer, const std::vector<Point>& inner, const BoxToPixels& map,
                SDL_Color color, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    const int n = static_cast<int>(outer.size());
    for (const Point& p : outer) vertices.push_back({map(p.x, p.y), color, {0, 0}});
    for (const Point& p : inner) vertices.push_back({map(p.x, p.y), color, {0, 0}});
    for (int i = 0; i < n; ++i) {
        const int o0 = base + i, o1 = base + (i + 1) % n;
        const int i0 = o0 + n, i1 = o1 + n;
        indices.insert(indices.end(), {o0, o1, i1, o0, i1, i0});
    }
}

// A quad over the local box (x0, y0)-(x1, y1) showing the texture's (u0, v0)-(u1, v1).
void appendQuad(const BoxToPixels& map, double x0, double y0, double x1, double y1, SDL_FRect uv, SDL_Color color,
                std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    const int base = static_cast<int>(vertices.size());
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
    vertices.push_back({map(x0, y0), color, {u0, v0}});
    vertices.push_back({map(x1, y0), color, {u1, v0}});
    vertices.push_back({map(x1, y1), color, {u1, v1}});
    vertices.push_back({map(x0, y1), color, {u0, v1}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// The local box (0, 0)-(width, height) cut into pieces x pieces quads, each showing its share of uv.
void appendQuadGrid(const BoxToPixels& map, double width, double height, SDL_FRect uv, int pieces, SDL_Color color,
                    std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    if (pieces <= 1) {
        appendQuad(map, 0, 0, width, height, uv, color, vertices, indices);
        return;
    }
    // A shared grid of corners, so neighbouring pieces meet on exactly the same positions and texels.
    const int base = static_cast<int>(vertices.size());
    const int side = pieces + 1;
    for (int row = 0; row <= pieces; ++row) {
        for (int col = 0; col <= pieces; ++col) {
            const double fx = static_cast<double>(col) / pieces, fy = static_cast<double>(row) / pieces;
            vertices.push_back({map(width * fx, height * fy), color,
                                {static_cast<float>(uv.x + uv.w * fx), static_cast<float>(uv.y + uv.h * fy)}});
        }
    }
    for (int row = 0; row < pieces; ++row) {
        for (int col = 0; col < pieces; ++col) {
            const int a = base + row * side + col, b = a + 1, c = a + side + 1, d = a + side;
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    }
}

// SDL's software triangle filler multiplies a texel coordinate by eight times the triangle's pixel area
// in 32-bit integers; a 4096-pixel texture drawn across half the screen overflows it and reads outside
// the texture. Cutting the quad keeps every product in range; the cuts can show as faint lines, so
// it is a last resort (a picture over kSoftwareMaxSide is also kept in parts within that side).
int softwarePieces(const BoxToPixels& map, double width, double height, int textureSide) {
    const SDL_FPoint o = map(0, 0), right = map(width, 0), down = map(0, height);
    const double area = std::abs((right.x - o.x) * (down.y - o.y) - (right.y - o.y) * (down.x - o.x));
    const double worst = 8 * (area / 2) * std::max(1, textureSide);
    constexpr double kLimit = 0.9 * 2147483648.0;
    return worst <= kLimit ? 1 : std::min(64, static_cast<int>(std::ceil(std::sqrt(worst / kLimit))));
}

void recolor(std::vector<SDL_Vertex>& vertices, SDL_Color color) {
    for (SDL_Vertex& v : vertices) v.color = color;
}

SurfacePtr whiteSilhouette(const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) return nullptr;
    SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return nullptr;
    SDL_LockSurface(argb.get());
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) row[x] |= 0x00ffffffu;
    }
    SDL_UnlockSurface(argb.get());
    return argb;
}

// The pixel size a PNG file's header gives, without decoding the picture.
bool pngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header)) return false;
    const auto big = [&](int at) {
        return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]);
    };
    width = big(16);
    height = big(20);
    return width > 0 && height > 0;
}

constexpr int kSoftwareMaxSide = 2048;
constexpr std::uint64_t kTextPruneAfterFrames = 600;  // a text not drawn for 10 s gives its pixels back

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, int deviceWidth, int deviceHeight, std::filesystem::path bundleDir,
                         std::filesystem::path defaultFont)
    : renderer_(renderer),
      deviceWidth_(deviceWidth),
      deviceHeight_(deviceHeight),
      letterbox_(Letterbox::fit(deviceWidth, deviceHeight)),
      bundleDir_(std::move(bundleDir)),
      defaultFont_(std::move(defaultFont)) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) SDL_Log("text disabled: %s", TTF_GetError());
    IMG_Init(IMG_INIT_PNG);

    screen_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, deviceWidth,
                                    deviceHeight));
    if (!screen_) SDL_Log("no device screen texture: %s", SDL_GetError());
    SDL_SetTextureScaleMode(screen_.get(), SDL_ScaleModeLinear);

    // Magenta and black squares: a picture that failed to load must be impossible to overlook.
    constexpr int kSide = 8, kCell = 2;
    SurfacePtr checker(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < kSide; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(checker->pixels) + y * checker->pitch);
        for (int x = 0; x < kSide; ++x) row[x] = ((x / kCell + y / kCell) % 2) ? 0xff000000u : 0xffff00ffu;
    }
    placeholder_.reset(SDL_CreateTextureFromSurface(renderer_, checker.get()));
    SDL_SetTextureScaleMode(placeholder_.get(), SDL_ScaleModeNearest);
}

SdlRenderer::~SdlRenderer() {
    // Fonts must close before the font library shuts down.
    fonts_.clear();
    if (ttfReady_) TTF_Quit();
}

Texture SdlRenderer::loadTexture(const std::string& path) { return loadPicture(path, true); }

Texture SdlRenderer::loadPicture(const std::string& path, bool inBackground) {
    if (auto it = textureIds_.find(path); it != textureIds_.end()) {
        const LoadedTexture& known = textures_[it->second - 1];
        return {it->second, known.width, known.height, path};
    }
    // A dense variant (many times the base picture's pixels) is decoded in the background; its base
    // picture stands in for it until then. Both show the same drawing, so a frame is the same fraction
    // of either file.
    int width = 0, height = 0;
    if (software_ && pngSize(path, width, height) && std::max(width, height) > kSoftwareMaxSide) {
        // Beyond what the software triangle filler draws safely at screen size: kept and drawn in
        // parts, each within that side.
        SurfacePtr whole(IMG_Load(path.c_str()));
        std::vector<Tile> tiles = whole ? cutIntoTiles(whole.get()) : std::vector<Tile>{};
        if (tiles.empty()) {
            SDL_Log("cannot load picture %s: %s", path.c_str(), whole ? SDL_GetError() : IMG_GetError());
            return {0, 0, 0, path};
        }
        textures_.push_back({nullptr, nullptr, path, width, height, path, std::move(tiles)});
        const int id = static_cast<int>(textures_.size());
        textureIds_[path] = id;
        return {id, width, height, path};
    }
    TexturePtr texture;
    const std::string base = HiResImages::basePath(path);
    const bool deferred = inBackground && base != path && pngSize(path, width, height) &&
                          (texture = TexturePtr(IMG_LoadTexture(renderer_, base.c_str())));
    if (!deferred) {
        texture.reset(IMG_LoadTexture(renderer_, path.c_str()));
        if (!texture) {
            SDL_Log("cannot load picture %s: %s", path.c_str(), IMG_GetError());
            return {0, 0, 0, path};
        }
        SDL_QueryTexture(texture.get(), nullptr, nullptr, &width, &height);
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    textures_.push_back({std::move(texture), nullptr, path, width, height, deferred ? base : path, {}});
    const int id = static_cast<int>(textures_.size());
    textureIds_[path] = id;
    if (deferred) pictures_.request(id, path);
    return {id, width, height, path};
}

void SdlRenderer::releaseTexture(int id) {
    if (id <= 0 || id > static_cast<int>(textures_.size())) return;
    LoadedTexture& loaded = textures_[static_cast<std::size_t>(id - 1)];
    if (!loaded.held()) return;
    if (auto it = textureIds_.find(loaded.path); it != textureIds_.end() && it->second == id) textureIds_.erase(it);
    // A dense variant still being decoded for it is dropped when it arrives.
    loaded = LoadedTexture{};
}

int SdlRenderer::heldPictures() const {
    return static_cast<int>(std::count_if(textures_.begin(), textures_.end(), [](const auto& t) { return t.held(); }));
}

std::size_t SdlRenderer::heldPictureBytes() const {
    std::size_t bytes = 0;
    const auto add = [&bytes](SDL_Texture* texture) {
        int w = 0, h = 0;
        if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0) bytes += static_cast<std::size_t>(w) * h * 4;
    };
    for (const LoadedTexture& loaded : textures_) {
        add(loaded.texture.get());
        add(loaded.silhouette.get());
        for (const Tile& tile : loaded.tiles) {
            add(tile.texture.get());
            add(tile.silhouette.get());
        }
    }
    return bytes;
}

void SdlRenderer::adoptDecodedPictures() {
    for (auto& [id, surface] : pictures_.takeDecoded()) {
        if (!surface) continue;  // the base picture stays
        LoadedTexture& loaded = textures_[static_cast<std::size_t>(id - 1)];
        if (!loaded.held()) continue;  // let go while it was being decoded
        TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
        if (!texture) continue;
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        loaded.texture = std::move(texture);
        loaded.shownFile = loaded.path;
        loaded.silhouette.reset();
    }
}

void SdlRenderer::finishLoading() {
    pictures_.start();
    while (pictures_.pending()) {
        pictures_.waitForDecoded();
        adoptDecodedPictures();
    }
}

int SdlRenderer::foreignTexture(const Texture& texture) {
    if (auto it = foreignIds_.find(texture.path); it != foreignIds_.end()) return it->second;
    std::filesystem::path path(texture.path);
    if (path.is_relative()) path = bundleDir_ / path;
    int id = 0;
    // Loaded at base density by a renderer without pixels: this one may show the denser variant, and
    // at once (a screenshot shows the finished picture).
    const int density = HiResImages::densityFor(letterbox_.scale);
    if (texture.density == 1 && density > 1) {
        const std::filesystem::path dense = HiResImages::variantPath(path.string(), density);
        std::error_code error;
        if (std::filesystem::is_regular_file(dense, error)) id = loadPicture(dense.string(), false).id;
    }
    if (id == 0) id = loadPicture(path.string(), false).id;
    foreignIds_[texture.path] = id;
    return id;
}

SDL_Texture* SdlRenderer::silhouette(LoadedTexture& loaded) {
    if (!loaded.silhouette) {
        if (SurfacePtr white = whiteSilhouette(loaded.shownFile)) {
            loaded.silhouette.reset(SDL_CreateTextureFromSurface(renderer_, white.get()));
        }
    }
    return loaded.silhouette.get();
}

void SdlRenderer::beginFrame() {
    ++frame_;
    adoptDecodedPictures();
    // Dense pictures are decoded once the game draws: the start itself is not held up by them.
    pictures_.start();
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
    if (frame_ % 120 == 0) {
        std::erase_if(texts_, [&](const auto& item) { return item.second.lastFrame + kTextPruneAfterFrames < frame_; });
    }
    SDL_SetRenderTarget(renderer_, nullptr);
}

void SdlRenderer::submit(SDL_Texture* texture, const std::vector<SDL_Vertex>& vertices,
                         const std::vector<int>& indices, bool additive) {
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
    std::vector<SDL_Vertex>& vertices = vertices_;
    std::vector<int>& indices = indices_;
    const auto submitShape = [&](SDL_Color color) {
        submit(nullptr, vertices, indices, false);
        if (draw.brightness > 0) {
            recolor(vertices, brightWhite(draw.brightness, color.a));
            submit(nullptr, vertices, indices, true);
        }
    };
    if (fill.a > 0) {
        vertices.clear();
        indices.clear();
        appendFan(inner, {w / 2, h / 2}, map, fill, vertices, indices);
        submitShape(fill);
    }
    if (stroked) {
        vertices.clear();
        indices.clear();
        const auto outer = roundedOutline(-half, -half, w + half, h + half, outerRadius, segments);
        appendRing(outer, inner, map, stroke, vertices, indices);
        submitShape(stroke);
    }
}

void SdlRenderer::drawImage(const ImageDraw& draw) {
    const SDL_Color color = toSdl(draw.tint, draw.alpha);
    if (color.a == 0) return;
    LoadedTexture* loaded = nullptr;
    if (draw.texture && draw.texture->id > 0) {
        int id = draw.texture->id;
        // A texture loaded by another renderer (a headless run's screenshot) is found by its path.
        if (id > static_cast<int>(textures_.size()) || !isSamePicture(textures_[id - 1].path, draw.texture->path)) {
            id = foreignTexture(*draw.texture);
        }
        if (id > 0) loaded = &textures_[id - 1];
    }
    SDL_Texture* texture = placeholder_.get();
    SDL_FRect uv{0, 0, 1, 1};
    float width = draw.width, height = draw.height;
    if (loaded) {
        FrameRect source = draw.source;
        // The source is in the pixels of the file the engine knows of; as a fraction of that file it
        // also fits this renderer's copy when that is a denser variant of it (a screenshot).
        int fileWidth = draw.texture->pixelWidth(), fileHeight = draw.texture->pixelHeight();
        if (fileWidth <= 0 || fileHeight <= 0) {
            fileWidth = loaded->width;
            fileHeight = loaded->height;
        }
        if (source.w <= 0 || source.h <= 0) {
            if (draw.frame != 0) return;  // a sheet frame that does not exist shows nothing
            source = {0, 0, fileWidth, fileHeight};
        }
        texture = loaded->texture.get();
        const auto w = static_cast<float>(fileWidth), h = static_cast<float>(fileHeight);
        uv = {static_cast<float>(source.x) / w, static_cast<float>(source.y) / h, static_cast<float>(source.w) / w,
              static_cast<float>(source.h) / h};
    } else if (width <= 0 || height <= 0) {
        // A picture that never loaded has no size of its own; show the placeholder at a size one notices.
        width = height = 32;
    }
    const BoxToPixels map(draw, width, height, letterbox_);
    if (loaded && !loaded->tiles.empty()) {
        drawTiles(*loaded, draw, width, height, uv, color);
        return;
    }
    std::vector<SDL_Vertex>& vertices = vertices_;
    std::vector<int>& indices = indices_;
    vertices.clear();
    indices.clear();
    const int pieces = loaded && software_ ? softwarePieces(map, width, height, std::max(loaded->width, loaded->height)) : 1;
    appendQuadGrid(map, width, height, uv, pieces, color, vertices, indices);
    submit(texture, vertices, indices, false);
    if (draw.brightness > 0) {
        SDL_Texture* white = loaded ? silhouette(*loaded) : nullptr;
        recolor(vertices, brightWhite(draw.brightness, color.a));
        if (white) submit(white, vertices, indices, true);
    }
}

std::vector<SdlRenderer::Tile> SdlRenderer::cutIntoTiles(SDL_Surface* picture) {
    SurfacePtr argb(SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return {};
    SDL_SetSurfaceBlendMode(argb.get(), SDL_BLENDMODE_NONE);
    // Equal parts, as few as fit: a picture a little over the side is cut in two halves, not a sliver.
    const int across = (argb->w + kSoftwareMaxSide - 1) / kSoftwareMaxSide;
    const int down = (argb->h + kSoftwareMaxSide - 1) / kSoftwareMaxSide;
    std::vector<Tile> tiles;
    for (int row = 0; row < down; ++row) {
        for (int col = 0; col < across; ++col) {
            const int x0 = argb->w * col / across, x1 = argb->w * (col + 1) / across;
            const int y0 = argb->h * row / down, y1 = argb->h * (row + 1) / down;
            SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
            SurfacePtr part(SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888));
            if (!part || SDL_BlitSurface(argb.get(), &area, part.get(), nullptr) != 0) return {};
            Tile tile{TexturePtr(SDL_CreateTextureFromSurface(renderer_, part.get())), nullptr, x0, y0, area.w, area.h};
            SDL_LockSurface(part.get());
            for (int y = 0; y < part->h; ++y) {
                auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(part->pixels) + y * part->pitch);
                for (int x = 0; x < part->w; ++x) line[x] |= 0x00ffffffu;
            }
            SDL_UnlockSurface(part.get());
            tile.silhouette.reset(SDL_CreateTextureFromSurface(renderer_, part.get()));
            if (!tile.texture || !tile.silhouette) return {};
            SDL_SetTextureBlendMode(tile.texture.get(), SDL_BLENDMODE_BLEND);
            tiles.push_back(std::move(tile));
        }
    }
    return tiles;
}

void SdlRenderer::drawTiles(const LoadedTexture& loaded, const ImageDraw& draw, float width, float height,
                            const SDL_FRect& uv, SDL_Color color) {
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
        vertices_.clear();
        indices_.clear();
        const int pieces = softwarePieces(part, x1 - x0, y1 - y0, std::max(tile.w, tile.h));
        appendQuadGrid(part, x1 - x0, y1 - y0, partUv, pieces, color, vertices_, indices_);
        submit(tile.texture.get(), vertices_, indices_, false);
        if (brightness > 0) {
            recolor(vertices_, brightWhite(brightness, color.a));
            submit(tile.silhouette.get(), vertices_, indices_, true);
        }
    }
}

SdlRenderer::GlyphKey SdlRenderer::glyphKey(const TextStyle& style) {
    return {style.text, style.font, style.fontSize, style.wrapWidth, style.align};
}

TTF_Font* SdlRenderer::font(const std::string& bundlePath, int pixelSize) {
    if (!ttfReady_) return nullptr;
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

SdlRenderer::Raster SdlRenderer::rasterise(const GlyphKey& key) {
    // Glyphs are drawn at device resolution so texts stay sharp on a large screen.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(key.fontSize * letterbox_.scale)));
    TTF_Font* f = font(key.font, pixelSize);
    if (!f) return {};
    if (key.text.empty()) return {nullptr, 0, TTF_FontHeight(f)};
    TTF_SetFontWrappedAlign(f, key.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : key.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
    const Uint32 wrap = key.wrapWidth > 0 ? static_cast<Uint32>(std::lround(key.wrapWidth * letterbox_.scale)) : 0;
    ++textRasterisations_;
    // Wrapping at 0 still breaks at newlines, so one-line texts with "\n" get their lines too.
    SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(f, key.text.c_str(), SDL_Color{255, 255, 255, 255}, wrap));
    if (!surface) {
        SDL_Log("cannot draw text: %s", TTF_GetError());
        return {nullptr, 0, TTF_FontHeight(f)};
    }
    const int w = surface->w, h = surface->h;
    return {std::move(surface), w, h};
}

void SdlRenderer::measureText(const TextStyle& style, float& width, float& height) {
    GlyphKey key = glyphKey(style);
    if (!lastMeasured_ || !(lastMeasuredKey_ == key)) {
        lastMeasured_ = rasterise(key);
        lastMeasuredKey_ = std::move(key);
    }
    width = static_cast<float>(lastMeasured_->pixelWidth / letterbox_.scale);
    height = static_cast<float>(lastMeasured_->pixelHeight / letterbox_.scale);
}

SdlRenderer::TextEntry* SdlRenderer::textEntry(const TextDraw& draw) {
    if (!draw.style) return nullptr;
    TextEntry& entry = texts_[draw.objectId];
    entry.lastFrame = frame_;
    if (entry.ready && draw.revision != 0 && entry.revision == draw.revision) return &entry;
    GlyphKey key = glyphKey(*draw.style);
    entry.revision = draw.revision;
    if (entry.ready && entry.key == key) return &entry;  // only colours changed: the same glyphs

    Raster raster;
    if (lastMeasured_ && lastMeasuredKey_ == key) {
        raster = std::move(*lastMeasured_);
        lastMeasured_.reset();
    } else {
        raster = rasterise(key);
    }
    entry.texture.reset(raster.surface ? SDL_CreateTextureFromSurface(renderer_, raster.surface.get()) : nullptr);
    entry.pixelWidth = raster.pixelWidth;
    entry.pixelHeight = raster.pixelHeight;
    entry.key = std::move(key);
    entry.ready = true;
    return &entry;
}

void SdlRenderer::drawText(const TextDraw& draw) {
    if (draw.alpha <= 0) return;
    TextEntry* entry = textEntry(draw);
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

    std::vector<SDL_Vertex>& vertices = vertices_;
    std::vector<int>& indices = indices_;
    vertices.clear();
    indices.clear();
    for (const Layer& layer : layers) {
        const SDL_Color color = toSdl(layer.color, draw.alpha);
        if (color.a == 0) continue;
        vertices.clear();
        indices.clear();
        appendQuad(map, layer.dx, layer.dy, width + layer.dx, height + layer.dy, {0, 0, 1, 1}, color, vertices,
                   indices);
        submit(glyphs, vertices, indices, false);
        if (draw.brightness > 0) {
            // The glyphs are white already, so they serve as their own silhouette.
            recolor(vertices, brightWhite(draw.brightness, color.a));
            submit(glyphs, vertices, indices, true);
        }
    }
}

SdlRenderer::Pixels SdlRenderer::readPixels() const {
    Pixels pixels;
    if (!screen_) return pixels;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, screen_.get());
    pixels.width = deviceWidth_;
    pixels.height = deviceHeight_;
    pixels.argb.resize(static_cast<std::size_t>(deviceWidth_) * deviceHeight_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.argb.data(), deviceWidth_ * 4) != 0) {
        SDL_Log("cannot read the device screen: %s", SDL_GetError());
        pixels = {};
    }
    SDL_SetRenderTarget(renderer_, previous);
    return pixels;
}

namespace {

// An SDL stream that appends whatever is written to a string: the PNG is made in memory, so that its
// writing to the file can be checked (SDL_image does not look at what its writes return).
SDL_RWops* memoryWriter(std::string& out) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->hidden.unknown.data1 = &out;
    rw->size = [](SDL_RWops*) -> Sint64 { return -1; };
    rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

}  // namespace

bool SdlRenderer::savePng(const std::filesystem::path& file) const {
    Pixels pixels = readPixels();
    if (pixels.argb.empty()) return false;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.argb.data(), pixels.width, pixels.height, 32,
                                                          pixels.width * 4, SDL_PIXELFORMAT_ARGB8888));
    std::string png;
    SDL_RWops* writer = surface ? memoryWriter(png) : nullptr;
    if (!writer || IMG_SavePNG_RW(surface.get(), writer, 1) != 0 || png.empty()) {
        SDL_Log("cannot make the picture for %s: %s", file.string().c_str(), IMG_GetError());
        return false;
    }
    std::string error;
    if (!SafeFile::write(file, png, &error)) {
        SDL_Log("cannot write %s: %s", file.string().c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace eng::sdl
