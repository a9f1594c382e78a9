#pragma once

#include "Color.h"
#include "Vec2.h"

#include <functional>
#include <vector>

// A shape is a signed distance in pixels from a point to its outline: negative inside. Coverage
// follows from the distance, which gives every edge the same one-pixel anti-aliasing ramp.
using Shape = std::function<float(Vec2)>;
// A paint gives the colour at a point of the canvas.
using Paint = std::function<Color(Vec2)>;

namespace shape {

Shape circle(Vec2 centre, float radius);
Shape ellipse(Vec2 centre, Vec2 radii);
Shape box(Vec2 centre, Vec2 halfSize, float cornerRadius = 0);
Shape segment(Vec2 a, Vec2 b, float radius);
// Thick polyline: the union of segments through the points.
Shape path(const std::vector<Vec2>& points, float radius);
Shape polygon(std::vector<Vec2> points);
Shape star(Vec2 centre, float outerRadius, float innerRadius, int points, float rotation = 0);
Shape heart(Vec2 centre, float size);
// Quadratic arc of a ring between two angles (radians, clockwise on screen from +x).
Shape arc(Vec2 centre, float radius, float startAngle, float endAngle, float thickness);

Shape unite(Shape a, Shape b);
Shape unite(std::vector<Shape> shapes);
Shape intersect(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
// Grows the shape by amount (negative shrinks); a grown shape drawn under the shape is its outline.
Shape grow(Shape s, float amount);
// The band of the given width centred on the outline.
Shape outline(Shape s, float width);
Shape moved(Shape s, Vec2 offset);
// Rotates (radians) and scales a shape about a pivot.
Shape transformed(Shape s, Vec2 pivot, float rotation, float scale = 1.0f);

} // namespace shape

namespace paint {

Paint solid(Color c);
Paint linear(Vec2 from, Color fromColor, Vec2 to, Color toColor);
Paint radial(Vec2 centre, float radius, Color inner, Color outer);

} // namespace paint
