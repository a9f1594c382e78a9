/*
 * Draws the snake's head and body sprites from vector shapes on a 32-unit square. The frame number
 * picks a tongue and a face, and the head is then painted back to front: tongue, shadow, skull,
 * markings, eyes and, on a dizzy face, a limp tongue over it all. The body segment uses the same
 * skin gradient, outline width and shadow as the head, so the two match where they meet. A frame
 * number without a drawing leaves the canvas as it was.
 */
#include "SnakeArt.h"

#include <cmath>

const Color SnakeArt::kSkin = Color::rgb(64, 196, 238);
const Color SnakeArt::kSkinDark = Color::rgb(22, 120, 196);
const Color SnakeArt::kLine = Color::rgb(14, 52, 104);

namespace {

const Color kTongue = Color::rgb(236, 48, 84);
const Color kSpot = Color::rgb(170, 236, 255);

// Both callers pass the same light point and radius, so head and segments are shaded from the same
// upper left side.
Paint skinPaint(Vec2 light, float radius) {
    return paint::radial(light, radius, SnakeArt::kSkin.lighter(0.25f), SnakeArt::kSkinDark);
}

void tongue(const Pen& pen, SnakeArt::Tongue kind) {
    if (kind == SnakeArt::Tongue::none) {
        return;
    }
    // Both flicks count as long tongues; they differ from long_ only in their lean.
    const bool isLong = kind != SnakeArt::Tongue::short_;
    const float tipY = isLong ? 0.8f : 3.0f;
    float lean = 0;
    if (kind == SnakeArt::Tongue::flickLeft) lean = -1.6f;
    if (kind == SnakeArt::Tongue::flickRight) lean = 1.4f;
    const Vec2 root{16, 8.0f};
    // The lean grows towards the tip, which bends the tongue. For flickLeft (-1.6) the middle of
    // the stem sits at x 15.52, the fork at 15.04, and the prongs end at 12.34 and 16.14.
    const Vec2 fork{16 + lean * 0.6f, tipY + 1.8f};
    const Shape stem = shape::path({root, {16 + lean * 0.3f, (root.y + fork.y) / 2}, fork}, 1.0f);
    const float spread = isLong ? 1.9f : 1.3f;
    const Shape prongs = shape::unite(shape::segment(fork, {fork.x - spread + lean * 0.5f, tipY}, 0.75f),
                                      shape::segment(fork, {fork.x + spread + lean * 0.5f, tipY}, 0.75f));
    // Stem and prongs are joined before the outline is grown, so the dark line runs round the
    // whole tongue and not across the fork.
    const Shape all = shape::unite(stem, prongs);
    pen.fill(shape::grow(all, 0.5f), SnakeArt::kLine);
    pen.fill(all, kTongue);
}

// `turn` matters only to the dizzy spiral; a living eye returns before it is used.
void eye(const Pen& pen, Vec2 c, SnakeArt::Face face, float turn) {
    const Shape ball = shape::circle(c, 4.1f);
    pen.outlined(ball, Color::rgb(255, 255, 255), SnakeArt::kLine, 1.0f);
    if (face == SnakeArt::Face::alive) {
        pen.fill(shape::circle(c + Vec2{0, -0.9f}, 2.4f), Color::rgb(24, 24, 40));
        pen.fill(shape::circle(c + Vec2{-0.9f, -1.9f}, 0.9f), Color::rgb(255, 255, 255));
        return;
    }
    // Dizzy: a spiral that turns between the two frames.
    std::vector<Vec2> spiral;
    // 25 points over 1.7 turns, the radius growing from 0.3 to 3.2, which keeps the spiral inside
    // the eyeball of radius 4.1.
    for (int i = 0; i <= 24; ++i) {
        const float t = static_cast<float>(i) / 24.0f;
        const float a = turn + t * 3.4f * kPi;
        spiral.push_back(c + Vec2{std::cos(a), std::sin(a)} * (0.3f + 2.9f * t));
    }
    pen.fill(shape::path(spiral, 0.45f), Color::rgb(24, 24, 40));
}

} // namespace

void SnakeArt::head(const Pen& pen, Tongue tongueKind, Face face) {
    // Drawn before the skull, which covers the tongue's root: the root is at y 8 and the snout
    // reaches up to 6.5.
    tongue(pen, tongueKind);
    // A broad skull that narrows to the snout, slightly low in the frame to leave room for the tongue.
    const Shape skull = shape::unite(shape::ellipse({16, 19.5f}, {11.8f, 11.2f}), shape::ellipse({16, 14.5f}, {9.4f, 8.0f}));
    pen.fillSoft(shape::moved(skull, {0.8f, 1.6f}), Color{0, 0.1f, 0.05f, 0.35f}, 2.5f);
    pen.outlined(skull, skinPaint({12, 11}, 20), kLine, 1.3f);
    // The diamond mark of the body segments, on the back of the head.
    pen.fill(shape::grow(shape::polygon({{16, 20.5f}, {19.5f, 24.5f}, {16, 28.5f}, {12.5f, 24.5f}}), 0.6f), kSpot.withAlpha(0.55f));
    pen.fill(shape::ellipse({11, 11}, {3.2f, 1.8f}), Color{1, 1, 1, 0.35f});
    // Nostrils and rosy cheeks.
    pen.fill(shape::circle({14.3f, 9.2f}, 0.6f), kLine);
    pen.fill(shape::circle({17.7f, 9.2f}, 0.6f), kLine);
    pen.fillSoft(shape::circle({7.6f, 17.5f}, 1.6f), Color::rgb(255, 130, 170, 0.6f), 2);
    pen.fillSoft(shape::circle({24.4f, 17.5f}, 1.6f), Color::rgb(255, 130, 170, 0.6f), 2);
    // The second dizzy frame turns the spirals by a quarter, and the right eye runs half a turn
    // ahead of the left so the two never look alike.
    const float turn = face == Face::dizzyB ? kPi / 2 : 0.0f;
    eye(pen, {10.6f, 13.2f}, face, turn);
    eye(pen, {21.4f, 13.2f}, face, turn + kPi);
    // Painted last because it starts on the snout, at y 7.5, and would vanish under the skull. The
    // dizzy frames ask for Tongue::none, so only this tongue shows.
    if (face != Face::alive) {
        // A limp tongue hanging out of the side of the mouth.
        const Shape limp = shape::path({{17, 7.5f}, {19, 4.2f}, {21.5f, 3.6f}, {23, 5.6f}}, 1.0f);
        pen.fill(shape::grow(limp, 0.6f), kLine);
        pen.fill(limp, kTongue);
    }
}

void SnakeArt::segment(const Pen& pen) {
    const Shape ball = shape::circle({16, 16}, 11.6f);
    pen.fillSoft(shape::moved(ball, {0.8f, 1.6f}), Color{0, 0.1f, 0.05f, 0.35f}, 2.5f);
    pen.outlined(ball, skinPaint({12, 11}, 20), kLine, 1.3f);
    // Diamond back mark and a soft highlight: round, so any segment angle looks right.
    pen.fill(shape::grow(shape::polygon({{16, 10}, {21, 16}, {16, 22}, {11, 16}}), 0.8f), kSpot.withAlpha(0.55f));
    // A darker dot in the middle of the diamond, which the head's mark does not have.
    pen.fill(shape::circle({16, 16}, 2.0f), kSkinDark.withAlpha(0.45f));
    pen.fill(shape::ellipse({11.5f, 10.5f}, {3.4f, 2.0f}), Color{1, 1, 1, 0.4f});
}

void SnakeArt::paintHead(int frame, Canvas& canvas) {
    const Pen pen(canvas);
    switch (frame) {
    case 1: head(pen, Tongue::none, Face::alive); break;
    case 2: head(pen, Tongue::short_, Face::alive); break;
    case 3: head(pen, Tongue::long_, Face::alive); break;
    case 4: head(pen, Tongue::flickLeft, Face::alive); break;
    case 5: head(pen, Tongue::flickRight, Face::alive); break;
    case 6: head(pen, Tongue::none, Face::dizzyA); break;
    case 7: head(pen, Tongue::none, Face::dizzyB); break;
    default: break;
    }
}

void SnakeArt::paintBody(int frame, Canvas& canvas) {
    if (frame == 1) {
        segment(Pen(canvas));
    }
}
