#pragma once

#include <vector>

#include "sdl/RoundedOutline.h"

struct SDL_Color;
struct SDL_FRect;
struct SDL_Vertex;

namespace eng::sdl {

struct BoxToPixels;

// The triangles of one shape on its way to SDL_RenderGeometry, in device pixels. The renderer keeps
// one from call to call: a frame draws hundreds of shapes, and the vectors keep their room.
class Mesh {
public:
    void clear();
    // A fan from `centre` over a closed outline.
    void addFan(const std::vector<OutlinePoint>& outline, OutlinePoint centre, const BoxToPixels& map, SDL_Color color);
    // The band between two outlines of as many points.
    void addRing(const std::vector<OutlinePoint>& outer, const std::vector<OutlinePoint>& inner, const BoxToPixels& map,
                 SDL_Color color);
    // A quad over the local box (x0, y0)-(x1, y1) showing the texture's (u0, v0)-(u1, v1).
    void addQuad(const BoxToPixels& map, double x0, double y0, double x1, double y1, const SDL_FRect& uv,
                 SDL_Color color);
    // The local box (0, 0)-(width, height) cut into pieces x pieces quads, each showing its share of uv.
    void addQuadGrid(const BoxToPixels& map, double width, double height, const SDL_FRect& uv, int pieces,
                     SDL_Color color);
    // Every vertex in one colour (the brightness pass draws the same triangles again in white).
    void recolor(SDL_Color color);

    const std::vector<SDL_Vertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// SDL's software triangle filler multiplies a texel coordinate by eight times the triangle's pixel area
// in 32-bit integers; a 4096-pixel texture drawn across half the screen overflows it and reads outside
// the texture. Cutting the quad keeps every product in range; the cuts can show as faint lines, so
// it is a last resort (a picture over kSoftwareMaxSide is also kept in parts within that side). Gives
// how many pieces each side of the local box (0, 0)-(width, height) is cut into.
int softwarePieces(const BoxToPixels& map, double width, double height, int textureSide);

}  // namespace eng::sdl
