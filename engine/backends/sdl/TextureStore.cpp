#include "sdl/TextureStore.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/HiResImages.h"
#include "sdl/PngHeader.h"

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

}  // namespace

TextureStore::TextureStore(SDL_Renderer* renderer, bool software, std::filesystem::path bundleDir,
                           double pixelsPerUnit)
    : renderer_(renderer), software_(software), bundleDir_(std::move(bundleDir)), pixelsPerUnit_(pixelsPerUnit) {}

int TextureStore::add(LoadedTexture loaded) {
    const std::string path = loaded.path;
    textures_.push_back(std::move(loaded));
    const int id = static_cast<int>(textures_.size());
    textureIds_[path] = id;
    return id;
}

Texture TextureStore::load(const std::string& path, bool inBackground) {
    if (auto it = textureIds_.find(path); it != textureIds_.end()) {
        const LoadedTexture& known = textures_[it->second - 1];
        return {it->second, known.width, known.height, path};
    }
    // A dense variant (many times the base picture's pixels) is decoded in the background; its base
    // picture stands in for it until then. Both show the same drawing, so a frame is the same fraction
    // of either file.
    int width = 0, height = 0;
    if (software_ && pngSize(path, width, height) && std::max(width, height) > kSoftwareMaxSide) {
        return loadInTiles(path, width, height);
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
    const int id = add({std::move(texture), nullptr, path, width, height, deferred ? base : path, {}});
    if (deferred) pictures_.request(id, path);
    return {id, width, height, path};
}

// Beyond what the software triangle filler draws safely at screen size: kept and drawn in parts, each
// within that side.
Texture TextureStore::loadInTiles(const std::string& path, int width, int height) {
    SurfacePtr whole(IMG_Load(path.c_str()));
    std::vector<Tile> tiles = whole ? cutIntoTiles(renderer_, whole.get()) : std::vector<Tile>{};
    if (tiles.empty()) {
        SDL_Log("cannot load picture %s: %s", path.c_str(), whole ? SDL_GetError() : IMG_GetError());
        return {0, 0, 0, path};
    }
    const int id = add({nullptr, nullptr, path, width, height, path, std::move(tiles)});
    return {id, width, height, path};
}

void TextureStore::release(int id) {
    if (id <= 0 || id > static_cast<int>(textures_.size())) return;
    LoadedTexture& loaded = textures_[static_cast<std::size_t>(id - 1)];
    if (!loaded.held()) return;
    if (auto it = textureIds_.find(loaded.path); it != textureIds_.end() && it->second == id) textureIds_.erase(it);
    // A dense variant still being decoded for it is dropped when it arrives.
    loaded = LoadedTexture{};
}

TextureStore::LoadedTexture* TextureStore::find(const Texture& texture) {
    if (texture.id <= 0) return nullptr;
    int id = texture.id;
    if (id > static_cast<int>(textures_.size()) || !isSamePicture(textures_[id - 1].path, texture.path)) {
        id = foreignTexture(texture);
    }
    return id > 0 ? &textures_[id - 1] : nullptr;
}

int TextureStore::foreignTexture(const Texture& texture) {
    if (auto it = foreignIds_.find(texture.path); it != foreignIds_.end()) return it->second;
    std::filesystem::path path(texture.path);
    if (path.is_relative()) path = bundleDir_ / path;
    int id = 0;
    // Loaded at base density by a renderer without pixels: this one may show the denser variant, and
    // at once (a screenshot shows the finished picture).
    const int density = HiResImages::densityFor(pixelsPerUnit_);
    if (texture.density == 1 && density > 1) {
        const std::filesystem::path dense = HiResImages::variantPath(path.string(), density);
        std::error_code error;
        if (std::filesystem::is_regular_file(dense, error)) id = load(dense.string(), false).id;
    }
    if (id == 0) id = load(path.string(), false).id;
    foreignIds_[texture.path] = id;
    return id;
}

SDL_Texture* TextureStore::silhouette(LoadedTexture& loaded) {
    if (!loaded.silhouette) {
        if (SurfacePtr white = whiteSilhouette(loaded.shownFile)) {
            loaded.silhouette.reset(SDL_CreateTextureFromSurface(renderer_, white.get()));
        }
    }
    return loaded.silhouette.get();
}

void TextureStore::adoptDecodedPictures() {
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

void TextureStore::finishLoading() {
    pictures_.start();
    while (pictures_.pending()) {
        pictures_.waitForDecoded();
        adoptDecodedPictures();
    }
}

int TextureStore::heldPictures() const {
    return static_cast<int>(std::count_if(textures_.begin(), textures_.end(), [](const auto& t) { return t.held(); }));
}

std::size_t TextureStore::heldPictureBytes() const {
    std::size_t bytes = 0;
    const auto count = [&bytes](SDL_Texture* texture) {
        int w = 0, h = 0;
        if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) == 0) bytes += static_cast<std::size_t>(w) * h * 4;
    };
    for (const LoadedTexture& loaded : textures_) {
        count(loaded.texture.get());
        count(loaded.silhouette.get());
        for (const Tile& tile : loaded.tiles) {
            count(tile.texture.get());
            count(tile.silhouette.get());
        }
    }
    return bytes;
}

}  // namespace eng::sdl
