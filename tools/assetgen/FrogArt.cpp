#include "FrogArt.h"

#include "Random.h"

#include <cmath>

namespace {

struct Look {
    Color skin;
    Color shade;
    Color belly;
    Color line;
    Color mark;
};

// The frog, the one creature that is always safe to eat, is the light one with a dark outline; the
// others are dark with a light outline, so they part from it in lightness as much as in hue (a
// colour-blind player, or a grey screen, still tells them apart), and each has a shape of its own:
// the toad a lumpy back, the poison spikes, the arrow a point on its head.
Look lookOf(FrogArt::Kind kind) {
    switch (kind) {
    case FrogArt::Kind::frog:
        return {Color::rgb(136, 234, 108), Color::rgb(96, 204, 84), Color::rgb(236, 255, 196), Color::rgb(16, 64, 30),
                Color::rgb(84, 196, 90)};
    case FrogArt::Kind::toad:
        return {Color::rgb(86, 60, 38), Color::rgb(52, 34, 20), Color::rgb(112, 88, 62), Color::rgb(246, 226, 150),
                Color::rgb(58, 38, 22)};
    case FrogArt::Kind::poison:
        return {Color::rgb(80, 30, 116), Color::rgb(46, 12, 76), Color::rgb(108, 64, 140), Color::rgb(250, 232, 130),
                Color::rgb(255, 226, 60)};
    case FrogArt::Kind::arrow:
        return {Color::rgb(112, 16, 22), Color::rgb(70, 8, 12), Color::rgb(126, 50, 44), Color::rgb(255, 224, 140),
                Color::rgb(255, 214, 40)};
    }
    return {};
}

struct Stance {
    float sx;     // body width factor
    float sy;     // body height factor
    float lift;   // how far the body is off the ground
    float legOut; // how far the feet reach sideways / down
    float shadow; // ground shadow size
};

Stance stanceOf(FrogArt::Pose pose) {
    switch (pose) {
    case FrogArt::Pose::sit: return {1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    case FrogArt::Pose::squat: return {1.12f, 0.84f, -0.8f, 0.4f, 1.05f};
    case FrogArt::Pose::stretch: return {0.9f, 1.07f, 3.0f, 1.0f, 0.65f};
    case FrogArt::Pose::land: return {1.08f, 0.92f, 0.4f, 0.7f, 1.0f};
    }
    return {1, 1, 0, 0, 1};
}

// One creature in one pose, drawn part by part from the back to the front.
struct CreatureDrawing {
    using Kind = FrogArt::Kind;
    using Pose = FrogArt::Pose;
    static constexpr float ground = 28.5f;
    static constexpr float line = 1.2f;

    const Pen& pen;
    Kind kind;
    Pose pose;
    Look look = lookOf(kind);
    Stance st = stanceOf(pose);
    Paint skin = paint::linear(at(16, 8), look.skin.lighter(0.15f), at(16, 28), look.shade);

    // Design points are given for the sitting pose and stretched about the ground point.
    Vec2 at(float x, float y) const { return Vec2{16 + (x - 16) * st.sx, ground - (ground - y) * st.sy - st.lift}; }
    Vec2 radii(float rx, float ry) const { return Vec2{rx * st.sx, ry * st.sy}; }

    // Hind legs: folded at the sides when sitting, trailing down when in the air.
    void hindLegs() const {
        for (float side : {-1.0f, 1.0f}) {
            if (pose == Pose::stretch) {
                const Vec2 hip = at(16 + side * 8, 22);
                const Vec2 knee = hip + Vec2{side * 3.5f, 3.0f};
                const Vec2 foot = knee + Vec2{-side * 1.0f, 3.6f};
                const Shape leg = shape::path({hip, knee, foot}, 2.0f);
                pen.outlined(leg, skin, look.line, line);
                pen.outlined(shape::ellipse(foot + Vec2{side * 0.8f, 0.6f}, {2.6f, 1.4f}), look.skin, look.line, line);
                continue;
            }
            const Vec2 thigh = at(16 + side * (8.5f + st.legOut), 23.5f);
            pen.outlined(shape::ellipse(thigh, radii(4.4f, 4.0f)), skin, look.line, line);
            const Vec2 foot{16 + side * (10.5f + st.legOut * 2.0f), ground - 0.6f};
            pen.outlined(shape::ellipse(foot, {3.4f, 1.5f}), look.skin, look.line, line);
        }
    }

    // Lumps all round the back and flanks, wider and flatter than the frog.
    Shape toadBody(const Shape& body) const {
        std::vector<Shape> lumps{body};
        for (int i = 0; i <= 8; ++i) {
            const float angle = kPi * (1.05f + 0.9f * static_cast<float>(i) / 8.0f);
            lumps.push_back(shape::circle(at(16 + 10.2f * std::cos(angle), 18.5f + 8.0f * std::sin(angle)),
                                          i % 2 == 0 ? 1.9f : 1.5f));
        }
        for (float side : {-1.0f, 1.0f}) lumps.push_back(shape::circle(at(16 + side * 10.3f, 21.5f), 1.8f));
        return shape::unite(lumps);
    }

    // Spikes: one between the eyes, two down each flank.
    Shape poisonBody(const Shape& body) const {
        std::vector<Shape> spikes{body, shape::polygon({at(14.3f, 9.0f), at(16, 2.6f), at(17.7f, 9.0f)})};
        for (float side : {-1.0f, 1.0f}) {
            for (float y : {13.0f, 17.5f}) {
                spikes.push_back(shape::polygon({at(16 + side * 8.0f, y - 1.8f), at(16 + side * 13.2f, y - 1.4f),
                                                 at(16 + side * 8.6f, y + 1.8f)}));
            }
        }
        return shape::unite(spikes);
    }

    // Body and head in one squat pear shape; the others' own outlines grow out of it.
    Shape bodyShape() const {
        const Shape body = shape::unite(shape::ellipse(at(16, 20.5f), radii(10.0f, 7.5f)),
                                        shape::ellipse(at(16, 14.5f), radii(9.0f, 6.0f)));
        switch (kind) {
        case Kind::toad: return toadBody(body);
        case Kind::poison: return poisonBody(body);
        // A broad arrowhead on top of the head.
        case Kind::arrow: return shape::unite(body, shape::polygon({at(10.5f, 10.5f), at(16, 0.8f), at(21.5f, 10.5f)}));
        case Kind::frog: break;
        }
        return body;
    }

    void toadWarts(const Shape& body) const {
        Random random(21);
        for (int i = 0; i < 9; ++i) {
            const Vec2 c = at(random.range(9, 23), random.range(12, 22));
            const float r = random.range(0.8f, 1.4f);
            if (std::abs(c.x - 16) < 5 && c.y > at(16, 19).y) continue; // keep the belly clear
            pen.fill(shape::intersect(body, shape::circle(c, r)), look.mark);
            pen.fill(shape::intersect(body, shape::circle(c + Vec2{-0.3f, -0.3f}, r * 0.4f)), look.skin.lighter(0.35f));
        }
    }

    // Markings of each kind.
    void markings(const Shape& body) const {
        if (kind == Kind::toad) {
            toadWarts(body);
        } else if (kind == Kind::poison) {
            for (const Vec2 spot : {Vec2{10, 17}, Vec2{22, 16}, Vec2{12.5f, 11.5f}, Vec2{20, 20.5f}, Vec2{8.5f, 21}}) {
                pen.fill(shape::intersect(body, shape::circle(at(spot.x, spot.y), 1.3f)), look.mark);
            }
        } else if (kind == Kind::arrow) {
            for (float y : {12.5f, 17.5f}) {
                const Shape band = shape::segment(at(8, y + 1.5f), at(24, y - 0.5f), 1.0f);
                pen.fill(shape::intersect(shape::subtract(body, shape::ellipse(at(16, 23), radii(6.0f, 4.6f))), band), look.mark);
            }
        } else {
            pen.fill(shape::intersect(body, shape::circle(at(10, 18), 1.0f)), look.mark);
            pen.fill(shape::intersect(body, shape::circle(at(22.5f, 19), 1.2f)), look.mark);
        }
    }

    // Eyes on top of the head; the toad's are heavy-lidded.
    void eyes() const {
        for (float side : {-1.0f, 1.0f}) {
            const Vec2 c = at(16 + side * 5.4f, 9.6f);
            const Shape bulge = shape::circle(c, 4.0f);
            pen.outlined(bulge, skin, look.line, line);
            pen.fill(shape::circle(c + Vec2{0, 0.2f}, 2.8f), Color::rgb(255, 255, 255));
            const float pupilY = pose == Pose::stretch ? -0.6f : 0.4f;
            pen.fill(shape::circle(c + Vec2{side * -0.3f, pupilY}, 1.7f), Color::rgb(20, 20, 30));
            pen.fill(shape::circle(c + Vec2{-0.6f, pupilY - 0.8f}, 0.6f), Color::rgb(255, 255, 255));
            if (kind == Kind::toad) {
                pen.fill(shape::intersect(shape::circle(c, 3.2f), shape::box(c + Vec2{0, -2.4f}, {4, 2.2f})), look.shade);
                pen.fill(shape::segment(c + Vec2{-2.8f, -0.3f}, c + Vec2{2.8f, -0.3f}, 0.5f), look.line);
            }
        }
    }

    // A wide smile; the toad frowns a little.
    void mouth() const {
        const Vec2 mouth = at(16, 15.2f);
        const float width = kind == Kind::toad ? 5.0f : 4.4f;
        if (kind == Kind::toad) {
            pen.fill(shape::path({mouth + Vec2{-width, 0.6f}, mouth + Vec2{0, -0.2f}, mouth + Vec2{width, 0.6f}}, 0.55f), look.line);
        } else {
            pen.fill(shape::arc(mouth + Vec2{0, -2.6f}, 3.6f * st.sx, kPi * 0.22f, kPi * 0.78f, 1.0f), look.line);
            pen.fillSoft(shape::circle(mouth + Vec2{-6, 0.5f}, 1.4f), Color::rgb(255, 120, 150, 0.55f), 1.5f);
            pen.fillSoft(shape::circle(mouth + Vec2{6, 0.5f}, 1.4f), Color::rgb(255, 120, 150, 0.55f), 1.5f);
        }
    }

    void draw() const {
        pen.fillSoft(shape::ellipse({16, ground + 0.6f}, Vec2{11.0f, 2.4f} * st.shadow), Color{0, 0.12f, 0, 0.35f}, 2);
        hindLegs();
        const Shape body = bodyShape();
        pen.outlined(body, skin, look.line, line);
        pen.fill(shape::intersect(body, shape::ellipse(at(16, 23), radii(6.0f, 4.6f))), look.belly);
        markings(body);
        pen.fill(shape::intersect(body, shape::ellipse(at(12, 11.5f), radii(3.0f, 1.6f))), Color{1, 1, 1, 0.35f});
        // Front feet.
        for (float side : {-1.0f, 1.0f}) {
            const Vec2 hand = pose == Pose::stretch ? at(16 + side * 7.5f, 25.5f) : Vec2{16 + side * 5.5f, ground - 0.5f};
            pen.outlined(shape::ellipse(hand, {2.6f, 1.4f}), look.skin, look.line, line);
        }
        eyes();
        mouth();
    }
};

} // namespace

void FrogArt::creature(const Pen& pen, Kind kind, Pose pose) { CreatureDrawing{pen, kind, pose}.draw(); }

void FrogArt::paint(int frame, Canvas& canvas) {
    Kind kind{};
    int first = 0;
    if (frame >= 1 && frame <= 4) { kind = Kind::frog; first = 1; }
    else if (frame >= 5 && frame <= 8) { kind = Kind::toad; first = 5; }
    else if (frame >= 9 && frame <= 12) { kind = Kind::poison; first = 9; }
    else if (frame >= 33 && frame <= 36) { kind = Kind::arrow; first = 33; }
    else return;
    static constexpr Pose poses[] = {Pose::sit, Pose::squat, Pose::stretch, Pose::land};
    creature(Pen(canvas), kind, poses[frame - first]);
}
