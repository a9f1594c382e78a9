/*
 * Maps figures from design units to canvas pixels. The constructor folds the canvas density into
 * origin and scale once, and placed() composes further transforms on top without applying the
 * density again. The fills wrap shapes and paints in the inverse transform before handing them to
 * the canvas.
 */
#include "Pen.h"

Pen::Pen(Canvas& canvas, Vec2 origin, float scale, float rotation)
    : canvas_(&canvas), origin_(origin * static_cast<float>(canvas.density())),
      scale_(scale * static_cast<float>(canvas.density())), rotation_(rotation) {}

Pen Pen::placed(Vec2 origin, float scale, float rotation) const {
    // Set directly: this pen's origin and scale are already in pixels.
    Pen pen(*this);
    // With scale 2 and no rotation, an origin of {10, 0} lands 20 pixels right of this pen's own.
    pen.origin_ = origin_ + origin.rotated(rotation_) * scale_;
    pen.scale_ = scale_ * scale;
    pen.rotation_ = rotation_ + rotation;
    return pen;
}

Shape Pen::toCanvas(const Shape& shape) const {
    if (scale_ == 1.0f && rotation_ == 0.0f && origin_.x == 0.0f && origin_.y == 0.0f) {
        return shape;
    }
    // The figure is evaluated in design units, so its distance is multiplied back into pixels,
    // which the anti-aliasing ramp relies on.
    return [shape, o = origin_, s = scale_, r = rotation_](Vec2 p) { return shape(((p - o) / s).rotated(-r)) * s; };
}

Paint Pen::toCanvas(const Paint& paint) const {
    return [paint, o = origin_, s = scale_, r = rotation_](Vec2 p) { return paint(((p - o) / s).rotated(-r)); };
}

void Pen::fill(const Shape& shape, const Paint& paint, float opacity) const {
    canvas_->fill(toCanvas(shape), toCanvas(paint), opacity);
}

void Pen::fill(const Shape& shape, Color color) const { canvas_->fill(toCanvas(shape), paint::solid(color)); }

void Pen::fillSoft(const Shape& shape, Color color, float softness) const {
    canvas_->fillSoft(toCanvas(shape), color, softness * scale_);
}

void Pen::outlined(const Shape& shape, const Paint& paint, Color line, float width) const {
    // The grown shape must go first: the fill then covers its middle and leaves a band of `width`
    // showing.
    fill(shape::grow(shape, width), line);
    fill(shape, paint);
}

void Pen::outlined(const Shape& shape, Color color, Color line, float width) const {
    outlined(shape, paint::solid(color), line, width);
}
