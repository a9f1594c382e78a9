#pragma once

#include <SDL_rect.h>

#include <cmath>

#include "engine/Letterbox.h"
#include "engine/Renderer.h"

namespace eng::sdl {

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

}  // namespace eng::sdl
