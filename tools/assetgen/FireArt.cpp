#include "FireArt.h"

#include "Random.h"

#include <cmath>

void FireArt::paint(int frame, Canvas& canvas) {
    if (frame < 1 || frame > 10) {
        return;
    }
    const Pen pen(canvas);
    const float t = static_cast<float>(frame - 1) / 9.0f; // 0 at the flash, 1 at the last wisp
    const Vec2 c{16, 16};
    const float fade = 1.0f - t * t * 0.9f;
    const float outer = 5.0f + 9.5f * std::sqrt(t);

    const Color hot = Color::rgb(255, 250, 200);
    const Color flame = Color::rgb(255, 170, 30);
    const Color ember = Color::rgb(230, 60, 20);
    const Color smoke = Color::rgb(236, 226, 214); // pale, so the last wisps fade out instead of muddying the grass
    const Color edge = t < 0.6f ? flame.mix(ember, t / 0.6f) : ember.mix(smoke, (t - 0.6f) / 0.4f);

    // Sparks flying out.
    Random random(3);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4 + random.range(-0.3f, 0.3f);
        const float dist = outer + 1.0f + 3.0f * t;
        const Vec2 p = c + Vec2{std::cos(a), std::sin(a)} * std::min(dist, 14.5f);
        const float r = 1.3f * (1.0f - t) + 0.3f;
        pen.fill(shape::circle(p, r), flame.mix(ember, t).withAlpha(fade));
    }
    // Flame petals, a star that turns as it grows, then the glowing core.
    const Shape petals = shape::grow(shape::star(c, outer, outer * 0.62f, 8, t * 0.6f), 0.8f);
    pen.fillSoft(petals, edge.withAlpha(fade), 1.5f);
    const float inner = outer * (0.75f - 0.35f * t);
    pen.fillSoft(shape::circle(c, inner), flame.mix(edge, t).withAlpha(fade), 2);
    if (t < 0.75f) {
        pen.fillSoft(shape::circle(c, inner * (0.7f - 0.5f * t)), hot.withAlpha(fade * (1 - t)), 2);
    }
}
