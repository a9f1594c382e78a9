#pragma once

#include <string>
#include <vector>

#include "sdl/SdlHandles.h"

namespace eng::sdl {

// The largest side SDL's software triangle filler draws safely at screen size (see softwarePieces).
constexpr int kSoftwareMaxSide = 2048;

// One part of a picture too large for the renderer to take whole.
struct Tile {
    TexturePtr texture;
    TexturePtr silhouette;
    int x = 0, y = 0, w = 0, h = 0;  // its place in the picture, pixels
};

// A picture beyond kSoftwareMaxSide cut into equal parts within that side, each a texture and its
// silhouette; empty when any part cannot be made.
std::vector<Tile> cutIntoTiles(SDL_Renderer* renderer, SDL_Surface* picture);

// A picture's file as white with the picture's alpha, for the brightness pass (null when it cannot be
// read).
SurfacePtr whiteSilhouette(const std::string& path);

}  // namespace eng::sdl
