#pragma once

#include "Canvas.h"

// Draws on a canvas in design units: each figure is designed once in its own frame (a 32-unit
// square for units) and a pen places it at any position, scale and rotation, so the same snake
// head serves the sprite sheet and the large failure picture. A pen on a canvas of density d maps
// one design unit to d pixels, so every drawing also comes out at high resolution unchanged.
class Pen {
public:
    explicit Pen(Canvas& canvas, Vec2 origin = {0, 0}, float scale = 1.0f, float rotation = 0.0f);

    // A pen whose design point (0, 0) lies at `origin` of this pen's design space.
    Pen placed(Vec2 origin, float scale = 1.0f, float rotation = 0.0f) const;

    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f) const;
    void fill(const Shape& shape, Color color) const;
    void fillSoft(const Shape& shape, Color color, float softness) const;
    // The shape with an outline of `width` design units around it.
    void outlined(const Shape& shape, const Paint& paint, Color line, float width) const;
    void outlined(const Shape& shape, Color color, Color line, float width) const;

    Canvas& canvas() const { return *canvas_; }
    float scale() const { return scale_; }

private:
    Shape toCanvas(const Shape& shape) const;
    Paint toCanvas(const Paint& paint) const;

    Canvas* canvas_;
    Vec2 origin_;
    float scale_;
    float rotation_;
};
