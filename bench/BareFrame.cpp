/*
 * Builds a recorded frame into a flat list of device-pixel quads once, then replays it on demand.
 * The constructor walks the draw list and sends each item through the rectangle, image or text
 * path, which all end in addQuad, where transform, anchor, alpha and letterbox are baked into the
 * vertices. draw() only issues those quads in list order, so later items paint over earlier ones.
 * Quads hold plain texture pointers owned by textures_ and texts_, which must therefore live as
 * long as the quads are drawn.
 */
#include "BareFrame.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

// Clamping comes before the cast, so 1.2 gives 255 instead of wrapping; 0.5 gives 128.
Uint8 channel(double v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

SDL_Color toSdl(const eng::Color& c, float alpha) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a * alpha)};
}

}  // namespace

BareFrame::BareFrame(SDL_Renderer* renderer, int deviceWidth, int deviceHeight, const DrawList& list,
                     const std::filesystem::path& bundleDir)
    : renderer_(renderer), letterbox_(eng::Letterbox::fit(deviceWidth, deviceHeight)), bundleDir_(bundleDir) {
    TTF_Init();
    target_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, deviceWidth,
                                    deviceHeight));
    Fonts fonts;
    for (const DrawList::Item& item : list.items) {
        switch (item.kind) {
            case DrawList::Kind::Rect: addRect(item); break;
            case DrawList::Kind::Image: addImage(item); break;
            case DrawList::Kind::Text: addText(item, fonts); break;
        }
    }
    // The glyphs are already in textures by now, so no font is needed for drawing. An entry is
    // null where the font did not open.
    for (auto& [key, font] : fonts) {
        if (font) TTF_CloseFont(font);
    }
}

// The stroke straddles the outline: a 100 x 50 box with stroke 4 is filled from (2, 2) to (98,
// 48), and its top band covers (-2, -2) to (102, 2). Capping inset at half the shorter side keeps
// opposite bands from crossing when the stroke is wider than the box.
void BareFrame::addRect(const DrawList::Item& item) {
    const double w = item.common.width, h = item.common.height;
    const double half = std::max(0.f, item.strokeWidth) / 2, inset = std::min(half, std::min(w, h) / 2);
    addBox(item.common, inset, inset, w - inset, h - inset, item.color);
    if (half <= 0) return;
    // The edge as four bands around the fill, each a plain rectangle.
    addBox(item.common, -half, -half, w + half, inset, item.stroke);
    // Top and bottom bands take the corners and the side bands fit between them, so a translucent
    // stroke is not blended twice.
    addBox(item.common, -half, h - inset, w + half, h + half, item.stroke);
    addBox(item.common, -half, inset, inset, h - inset, item.stroke);
    addBox(item.common, w - inset, inset, w + half, h - inset, item.stroke);
}

void BareFrame::addImage(const DrawList::Item& item) {
    SDL_Texture* t = texture(item.texturePath);
    // The 1 x 1 default keeps the divisions below defined when there is no texture.
    int w = 1, h = 1;
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    const SDL_FRect uv{static_cast<float>(item.source.x) / w, static_cast<float>(item.source.y) / h,
                       static_cast<float>(item.source.w) / w, static_cast<float>(item.source.h) / h};
    addQuad(t, item.common, item.common.width, item.common.height, uv, item.color);
}

void BareFrame::addText(const DrawList::Item& item, Fonts& fonts) {
    const std::string fontPath = (bundleDir_ / (item.style.font.empty() ? std::string("Fonts/1.ttf") : item.style.font)).string();
    // Glyphs are rasterised at device size, then measured back in layout units because addQuad
    // scales again: at scale 1.5, size 20 opens at 30 and a 150 pixel texture counts as 100 wide.
    const int size = std::max(1, static_cast<int>(std::lround(item.style.fontSize * letterbox_.scale)));
    TTF_Font*& font = fonts[{fontPath, size}];
    if (!font) font = TTF_OpenFont(fontPath.c_str(), size);
    if (!font || item.style.text.empty()) return;
    // White glyphs take on the vertex colour, so one texture serves highlight, shadow and fill.
    eng::sdl::SurfacePtr glyphs(TTF_RenderUTF8_Blended_Wrapped(
        font, item.style.text.c_str(), SDL_Color{255, 255, 255, 255},
        static_cast<Uint32>(std::lround(item.style.wrapWidth * letterbox_.scale))));
    if (!glyphs) return;
    texts_.emplace_back(SDL_CreateTextureFromSurface(renderer_, glyphs.get()));
    SDL_Texture* t = texts_.back().get();
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    const auto w = static_cast<float>(glyphs->w / letterbox_.scale);
    const auto h = static_cast<float>(glyphs->h / letterbox_.scale);
    if (item.style.embossed) {
        addQuad(t, item.common, w, h, {0, 0, 1, 1}, item.style.highlight, -1, -1);
        addQuad(t, item.common, w, h, {0, 0, 1, 1}, item.style.shadow, 1, 1);
    }
    addQuad(t, item.common, w, h, {0, 0, 1, 1}, item.color);
}

// Textures go before the renderer does: it is not owned here and must outlive this object.
BareFrame::~BareFrame() {
    texts_.clear();
    textures_.clear();
    target_.reset();
    TTF_Quit();
}

// A failed load is cached as null too, so a path is tried once.
SDL_Texture* BareFrame::texture(const std::string& path) {
    auto it = textures_.find(path);
    if (it == textures_.end()) {
        const std::filesystem::path file = std::filesystem::path(path).is_relative() ? bundleDir_ / path : std::filesystem::path(path);
        eng::sdl::TexturePtr loaded(IMG_LoadTexture(renderer_, file.string().c_str()));
        if (loaded) SDL_SetTextureBlendMode(loaded.get(), SDL_BLENDMODE_BLEND);
        it = textures_.emplace(path, std::move(loaded)).first;
    }
    return it->second.get();
}

void BareFrame::addQuad(SDL_Texture* texture, const eng::DrawCommon& common, float width, float height,
                        SDL_FRect uv, eng::Color color, double dx, double dy) {
    const SDL_Color c = toSdl(color, common.alpha);
    if (c.a == 0 || width <= 0 || height <= 0) return;
    const eng::Transform& t = common.world;
    const double s = letterbox_.scale;
    // Anchor 0.5 on a width of 100 puts the corners at -50 and 50. The offset dx, dy is added
    // before the transform, so it turns and scales with the item.
    const double ox = -common.anchorX * width + dx, oy = -common.anchorY * height + dy;
    auto at = [&](double x, double y, float u, float v) {
        const double lx = x + ox, ly = y + oy;
        return SDL_Vertex{{static_cast<float>(s * (t.a * lx + t.c * ly + t.tx) + letterbox_.offsetX),
                           static_cast<float>(s * (t.b * lx + t.d * ly + t.ty) + letterbox_.offsetY)},
                          c,
                          {u, v}};
    };
    quads_.push_back({texture,
                      {at(0, 0, uv.x, uv.y), at(width, 0, uv.x + uv.w, uv.y), at(width, height, uv.x + uv.w, uv.y + uv.h),
                       at(0, height, uv.x, uv.y + uv.h)}});
}

void BareFrame::addBox(const eng::DrawCommon& common, double x0, double y0, double x1, double y1, eng::Color color) {
    // A part (x0, y0)-(x1, y1) of the rectangle's own box (0..width, 0..height), as a quad of its own.
    eng::DrawCommon part = common;
    // The anchor is a share of the whole box, not of this part, so it is resolved into the
    // translation here and zeroed for addQuad.
    part.anchorX = part.anchorY = 0;
    const double lx = x0 - common.anchorX * common.width, ly = y0 - common.anchorY * common.height;
    const eng::Transform& t = common.world;
    part.world.tx = t.a * lx + t.c * ly + t.tx;
    part.world.ty = t.b * lx + t.d * ly + t.ty;
    addQuad(nullptr, part, static_cast<float>(x1 - x0), static_cast<float>(y1 - y0), {0, 0, 1, 1}, color);
}

void BareFrame::draw() {
    static constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderTarget(renderer_, target_.get());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Untextured quads blend by this renderer setting; textured ones use the mode set on their
    // texture.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const Quad& q : quads_) SDL_RenderGeometry(renderer_, q.texture, q.vertices, 4, indices, 6);
    SDL_SetRenderTarget(renderer_, nullptr);
}

}  // namespace bench
