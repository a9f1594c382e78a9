/*
 * Builds shapes and paints as closures that are evaluated point by point. Primitives compute a
 * signed distance, negative inside, while the combinators hold other shapes and change either the
 * point passed in or the distance returned, so figures nest freely. Everything is captured by
 * value, so a shape may outlive the arguments it was made from.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace shape {

Shape circle(Vec2 centre, float radius) {
    return [=](Vec2 p) { return (p - centre).length() - radius; };
}

Shape ellipse(Vec2 centre, Vec2 radii) {
    // Distance estimate that is exact on the axes and close near the outline, where coverage needs it.
    return [=](Vec2 p) {
        const Vec2 q = p - centre;
        // k0 is 1 on the outline, and dividing by k1 turns the ratio into a length. For radii {4,
        // 2} and q = {6, 0}, k0 is 1.5, k1 is 0.375 and the result is 2.
        const float k0 = Vec2{q.x / radii.x, q.y / radii.y}.length();
        const float k1 = Vec2{q.x / (radii.x * radii.x), q.y / (radii.y * radii.y)}.length();
        // At the centre k1 reaches zero, so the division is replaced by the distance to the nearer
        // side.
        if (k1 < 1e-6f) {
            return -std::min(radii.x, radii.y);
        }
        return k0 * (k0 - 1.0f) / k1;
    };
}

Shape box(Vec2 centre, Vec2 halfSize, float cornerRadius) {
    return [=](Vec2 p) {
        const Vec2 q = p - centre;
        // Limiting the radius to the shorter half side keeps the inner box from turning inside
        // out; an oversized radius gives a pill.
        const float r = std::min({cornerRadius, halfSize.x, halfSize.y});
        // Distances are taken to a box shrunk by r, and the final - r rounds the corners. With
        // halfSize {10, 5}, r = 2 and q = {13, 0}, dx is 5 and the result is 3.
        const float dx = std::abs(q.x) - halfSize.x + r;
        const float dy = std::abs(q.y) - halfSize.y + r;
        const float outside = Vec2{std::max(dx, 0.0f), std::max(dy, 0.0f)}.length();
        const float inside = std::min(std::max(dx, dy), 0.0f);
        return outside + inside - r;
    };
}

namespace {
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 pa = p - a;
    const Vec2 ba = b - a;
    const float len2 = ba.dot(ba);
    // Clamping keeps the nearest point between the ends, which gives segments round caps. When
    // both ends coincide, h = 0 reduces the segment to a point.
    const float h = len2 > 0 ? std::clamp(pa.dot(ba) / len2, 0.0f, 1.0f) : 0.0f;
    return (pa - ba * h).length();
}
} // namespace

Shape segment(Vec2 a, Vec2 b, float radius) {
    return [=](Vec2 p) { return segmentDistance(p, a, b) - radius; };
}

Shape path(const std::vector<Vec2>& points, float radius) {
    return [points, radius](Vec2 p) {
        // With fewer than two points no segment lowers this value, so the path covers nothing.
        float d = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            d = std::min(d, segmentDistance(p, points[i], points[i + 1]));
        }
        return d - radius;
    };
}

Shape polygon(std::vector<Vec2> points) {
    return [points = std::move(points)](Vec2 p) {
        float d = std::numeric_limits<float>::max();
        bool inside = false;
        const std::size_t n = points.size();
        // j trails i and starts at the last point, so the closing edge is included.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            const Vec2 a = points[i];
            const Vec2 b = points[j];
            d = std::min(d, segmentDistance(p, a, b));
            // Even-odd test: each edge crossed by a ray going right from p flips `inside`. A
            // horizontal edge fails the first condition, so the division never sees equal y
            // values.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside ? -d : d;
    };
}

Shape star(Vec2 centre, float outerRadius, float innerRadius, int points, float rotation) {
    std::vector<Vec2> corners;
    for (int i = 0; i < points * 2; ++i) {
        // The first corner points straight up at rotation 0. Outer and inner corners alternate,
        // for five points every 36 degrees.
        const float angle = rotation - kPi / 2 + static_cast<float>(i) * kPi / static_cast<float>(points);
        const float r = (i % 2 == 0) ? outerRadius : innerRadius;
        corners.push_back(centre + Vec2{std::cos(angle), std::sin(angle)} * r);
    }
    return polygon(std::move(corners));
}

Shape heart(Vec2 centre, float size) {
    // Two lobes and a point, drawn in a unit box and scaled; y grows downwards.
    const float s = size;
    const Shape lobes = unite(circle(centre + Vec2{-0.25f, -0.12f} * s, 0.27f * s),
                              circle(centre + Vec2{0.25f, -0.12f} * s, 0.27f * s));
    const Shape point = polygon({centre + Vec2{-0.49f, -0.04f} * s, centre + Vec2{0.49f, -0.04f} * s,
                                 centre + Vec2{0.0f, 0.46f} * s});
    // Lobes and point barely overlap in the middle, where their distances are near zero and would
    // leave a faint seam. At size 20 and offset {0, -0.8} the lobes give about -0.15, this box
    // -2.2.
    const Shape fill = box(centre + Vec2{0, -0.05f} * s, Vec2{0.2f, 0.12f} * s);
    return unite({lobes, point, fill});
}

Shape arc(Vec2 centre, float radius, float startAngle, float endAngle, float thickness) {
    return [=](Vec2 p) {
        const Vec2 q = p - centre;
        float angle = std::atan2(q.y, q.x);
        // Measuring from the middle of the sweep and wrapping to +-pi lets an arc cross the atan2
        // seam: from 0.9 pi to 1.1 pi, a point at -0.95 pi gets rel = 0.05 pi, within half = 0.1
        // pi. endAngle must not be below startAngle, or only the end caps remain.
        const float mid = (startAngle + endAngle) / 2;
        const float half = (endAngle - startAngle) / 2;
        float rel = angle - mid;
        while (rel > kPi) rel -= 2 * kPi;
        while (rel < -kPi) rel += 2 * kPi;
        if (std::abs(rel) <= half) {
            return std::abs(q.length() - radius) - thickness / 2;
        }
        // Beyond the sweep the nearer end point decides, which rounds both ends.
        const Vec2 a = centre + Vec2{std::cos(startAngle), std::sin(startAngle)} * radius;
        const Vec2 b = centre + Vec2{std::cos(endAngle), std::sin(endAngle)} * radius;
        return std::min((p - a).length(), (p - b).length()) - thickness / 2;
    };
}

Shape unite(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}

Shape unite(std::vector<Shape> shapes) {
    return [shapes = std::move(shapes)](Vec2 p) {
        // An empty list keeps this value and so covers nothing.
        float d = std::numeric_limits<float>::max();
        for (const auto& s : shapes) {
            d = std::min(d, s(p));
        }
        return d;
    };
}

Shape intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}

Shape subtract(Shape a, Shape b) {
    // Negating b swaps its inside and outside, so the maximum is negative only inside a and
    // outside b.
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), -b(p)); };
}

Shape grow(Shape s, float amount) {
    return [s = std::move(s), amount](Vec2 p) { return s(p) - amount; };
}

Shape outline(Shape s, float width) {
    // Half the width falls on each side: width 4 covers distances from -2 to 2.
    return [s = std::move(s), width](Vec2 p) { return std::abs(s(p)) - width / 2; };
}

Shape moved(Shape s, Vec2 offset) {
    // Shifting the point back by the offset moves the shape forward.
    return [s = std::move(s), offset](Vec2 p) { return s(p - offset); };
}

Shape transformed(Shape s, Vec2 pivot, float rotation, float scale) {
    return [s = std::move(s), pivot, rotation, scale](Vec2 p) {
        // The point gets the inverse transform about the pivot, and the distance is then scaled up
        // again so that it stays in the caller's units. `scale` must not be zero.
        const Vec2 local = (p - pivot).rotated(-rotation) / scale + pivot;
        return s(local) * scale;
    };
}

} // namespace shape

namespace paint {

Paint solid(Color c) {
    return [c](Vec2) { return c; };
}

Paint linear(Vec2 from, Color fromColor, Vec2 to, Color toColor) {
    const Vec2 axis = to - from;
    // The floor avoids dividing by zero when both ends coincide; the paint is then fromColor
    // throughout.
    const float len2 = std::max(axis.dot(axis), 1e-6f);
    return [=](Vec2 p) { return fromColor.mix(toColor, std::clamp((p - from).dot(axis) / len2, 0.0f, 1.0f)); };
}

Paint radial(Vec2 centre, float radius, Color inner, Color outer) {
    // `radius` must be positive; past it the outer colour continues unchanged.
    return [=](Vec2 p) { return inner.mix(outer, std::clamp((p - centre).length() / radius, 0.0f, 1.0f)); };
}

} // namespace paint
