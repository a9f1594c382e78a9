/*
 * Gathers fans, rings and textured quads into one indexed triangle list. Each add method takes the
 * current vertex count as its base, appends corners already mapped to pixels and offsets its
 * indices by that base, so shapes can follow one another in the same mesh. softwarePieces works
 * out how finely a box has to be split, as a count that addQuadGrid can take.
 */
#include "sdl/Mesh.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "sdl/BoxToPixels.h"

namespace eng::sdl {

// Both lists go together, since indices left behind would point at vertices that no longer exist.
void Mesh::clear() {
    vertices_.clear();
    indices_.clear();
}

// Every triangle starts at `centre`, so the outline must be visible from there in straight lines
// to be filled correctly.
void Mesh::addFan(const std::vector<OutlinePoint>& outline, OutlinePoint centre, const BoxToPixels& map,
                  SDL_Color color) {
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back({map(centre.x, centre.y), color, {0, 0}});
    for (const OutlinePoint& p : outline) vertices_.push_back({map(p.x, p.y), color, {0, 0}});
    const int n = static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) {
        // The modulo closes the outline: with 4 points the last triangle is base, base + 4, base +
        // 1.
        indices_.insert(indices_.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
    }
}

// Both outlines need the same number of points in matching order, because point i of one is joined
// to point i of the other.
void Mesh::addRing(const std::vector<OutlinePoint>& outer, const std::vector<OutlinePoint>& inner,
                   const BoxToPixels& map, SDL_Color color) {
    const int base = static_cast<int>(vertices_.size());
    const int n = static_cast<int>(outer.size());
    for (const OutlinePoint& p : outer) vertices_.push_back({map(p.x, p.y), color, {0, 0}});
    for (const OutlinePoint& p : inner) vertices_.push_back({map(p.x, p.y), color, {0, 0}});
    for (int i = 0; i < n; ++i) {
        const int o0 = base + i, o1 = base + (i + 1) % n;
        // Inner points follow the n outer ones. With n = 4 and base 0, the last segment joins 3
        // and 0 to 7 and 4.
        const int i0 = o0 + n, i1 = o1 + n;
        indices_.insert(indices_.end(), {o0, o1, i1, o0, i1, i0});
    }
}

void Mesh::addQuad(const BoxToPixels& map, double x0, double y0, double x1, double y1, const SDL_FRect& uv,
                   SDL_Color color) {
    const int base = static_cast<int>(vertices_.size());
    const float u0 = uv.x, v0 = uv.y, u1 = uv.x + uv.w, v1 = uv.y + uv.h;
    vertices_.push_back({map(x0, y0), color, {u0, v0}});
    vertices_.push_back({map(x1, y0), color, {u1, v0}});
    vertices_.push_back({map(x1, y1), color, {u1, v1}});
    vertices_.push_back({map(x0, y1), color, {u0, v1}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::addQuadGrid(const BoxToPixels& map, double width, double height, const SDL_FRect& uv, int pieces,
                       SDL_Color color) {
    if (pieces <= 1) {
        addQuad(map, 0, 0, width, height, uv, color);
        return;
    }
    // A shared grid of corners, so neighbouring pieces meet on exactly the same positions and texels.
    const int base = static_cast<int>(vertices_.size());
    const int side = pieces + 1;
    for (int row = 0; row <= pieces; ++row) {
        for (int col = 0; col <= pieces; ++col) {
            const double fx = static_cast<double>(col) / pieces, fy = static_cast<double>(row) / pieces;
            vertices_.push_back({map(width * fx, height * fy), color,
                                 {static_cast<float>(uv.x + uv.w * fx), static_cast<float>(uv.y + uv.h * fy)}});
        }
    }
    for (int row = 0; row < pieces; ++row) {
        for (int col = 0; col < pieces; ++col) {
            // For 2 pieces a row has 3 corners, so the cell at row 1, column 0 uses base + 3, 4, 7
            // and 6.
            const int a = base + row * side + col, b = a + 1, c = a + side + 1, d = a + side;
            indices_.insert(indices_.end(), {a, b, c, a, c, d});
        }
    }
}

void Mesh::recolor(SDL_Color color) {
    for (SDL_Vertex& v : vertices_) v.color = color;
}

int softwarePieces(const BoxToPixels& map, double width, double height, int textureSide) {
    const SDL_FPoint o = map(0, 0), right = map(width, 0), down = map(0, height);
    // The cross product of the mapped edges gives the pixel area even when the box is rotated; abs
    // covers mirrored ones.
    const double area = std::abs((right.x - o.x) * (down.y - o.y) - (right.y - o.y) * (down.x - o.x));
    const double worst = 8 * (area / 2) * std::max(1, textureSide);
    constexpr double kLimit = 0.9 * 2147483648.0;
    // Splitting each side by n divides the area by n squared, hence the root. An area of 1,000,000
    // with a texture side of 1000 gives 4.0e9 against a limit of about 1.93e9, so 2 pieces a side.
    // The cap of 64 bounds the grid at 65 by 65 corners.
    return worst <= kLimit ? 1 : std::min(64, static_cast<int>(std::ceil(std::sqrt(worst / kLimit))));
}

}  // namespace eng::sdl
