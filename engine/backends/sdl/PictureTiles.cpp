#include "sdl/PictureTiles.h"

#include <SDL.h>
#include <SDL_image.h>

namespace eng::sdl {
namespace {

// Every pixel white, its alpha kept.
void whiten(SDL_Surface* argb) {
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) row[x] |= 0x00ffffffu;
    }
    SDL_UnlockSurface(argb);
}

// The part `area` of an ARGB picture as a tile; its textures are null when they cannot be made.
Tile cutTile(SDL_Renderer* renderer, SDL_Surface* argb, const SDL_Rect& area) {
    SurfacePtr part(SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_ARGB8888));
    SDL_Rect from = area;
    if (!part || SDL_BlitSurface(argb, &from, part.get(), nullptr) != 0) return {};
    Tile tile{TexturePtr(SDL_CreateTextureFromSurface(renderer, part.get())), nullptr, area.x, area.y, area.w, area.h};
    whiten(part.get());
    tile.silhouette.reset(SDL_CreateTextureFromSurface(renderer, part.get()));
    if (tile.texture) SDL_SetTextureBlendMode(tile.texture.get(), SDL_BLENDMODE_BLEND);
    return tile;
}

}  // namespace

std::vector<Tile> cutIntoTiles(SDL_Renderer* renderer, SDL_Surface* picture) {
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
            Tile tile = cutTile(renderer, argb.get(), SDL_Rect{x0, y0, x1 - x0, y1 - y0});
            if (!tile.texture || !tile.silhouette) return {};
            tiles.push_back(std::move(tile));
        }
    }
    return tiles;
}

SurfacePtr whiteSilhouette(const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) return nullptr;
    SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return nullptr;
    whiten(argb.get());
    return argb;
}

}  // namespace eng::sdl
