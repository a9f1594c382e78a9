#include "OptionArt.h"

#include "DpadArt.h"
#include "HandArt.h"
#include "Lettering.h"
#include "SnakeArt.h"

#include <algorithm>
#include <cmath>

namespace {

const Color kCard = Color::rgb(252, 250, 240);
const Color kCardLine = Color::rgb(20, 60, 120);
const Color kAccent = Color::rgb(255, 150, 30);

void card(const Pen& pen) {
    const Shape frame = shape::box({128, 64}, {122, 58}, 20);
    pen.fillSoft(shape::moved(frame, {0, 4}), Color{0, 0, 0, 0.35f}, 6);
    pen.outlined(frame, paint::linear({128, 6}, kCard, {128, 122}, Color::rgb(226, 236, 246)), kCardLine, 4);
}

// The three labels share one letter height, the largest at which the widest fits, and one right edge, so
// that they line up from card to card.
void label(const Pen& pen, const Font& font, const std::string& text, float y) {
    constexpr float kRight = 242, kMaxWidth = 84, kHeight = 28;
    float height = kHeight;
    for (const char* each : {"SWIPE", "TAP", "D-PAD"}) {
        height = std::min(height, kHeight * kMaxWidth / std::max(1.0f, font.inkSize(each, kHeight, 0).x));
    }
    const float width = font.inkSize(text, height, 0).x;
    Lettering::Style style;
    style.top = Color::rgb(60, 120, 220);
    style.bottom = Color::rgb(20, 70, 170);
    style.line = Color::rgb(255, 255, 255);
    style.lineWidth = 3;
    style.shadowDrop = 0;
    style.gloss = 0.0f;
    Lettering::draw(pen, font, text, {kRight - width / 2, y}, height, kMaxWidth, style);
}

// A little snake heading up, its head at `top`; once `turned`, its head has stepped to the right.
void miniSnake(const Pen& pen, bool turned, Vec2 top = {40, 40}) {
    const float step = 14;
    std::vector<Vec2> beads;
    for (int i = turned ? 0 : 1; i <= 3; ++i) {
        beads.push_back(top + Vec2{0, static_cast<float>(i) * step});
    }
    for (auto it = beads.rbegin(); it != beads.rend(); ++it) {
        SnakeArt::segment(pen.placed(*it - Vec2{16, 16} * 0.55f, 0.55f));
    }
    const Vec2 head = turned ? top + Vec2{step, 0} : top;
    const float angle = turned ? kPi / 2 : 0.0f; // the head is drawn facing up
    SnakeArt::head(pen.placed(head - Vec2{16, 18}.rotated(angle) * 0.6f, 0.6f, angle), SnakeArt::Tongue::none,
                   SnakeArt::Face::alive);
}

void arrowHead(const Pen& pen, Vec2 tip, Vec2 dir, Color c) {
    const Vec2 side = dir.rotated(kPi / 2);
    pen.fill(shape::grow(shape::polygon({tip, tip - dir * 12 + side * 9, tip - dir * 12 - side * 9}), 1.5f), c);
}

void swipe(const Pen& pen, bool done) {
    miniSnake(pen, done);
    const float x = done ? 118 : 70;
    // The swipe trail from where the finger came down.
    const Shape trail = shape::segment({66, 58}, {x, 58}, 4);
    pen.fill(trail, kAccent.withAlpha(done ? 0.9f : 0.45f));
    arrowHead(pen, {done ? 132.0f : 86.0f, 58}, {1, 0}, kAccent);
    HandArt::hand(pen.placed({x, 60}, 0.75f, degrees(-12)), true);
}

void tap(const Pen& pen, bool done) {
    // Lower than on the other cards, so that the arrow over the head stays clear of the card's border.
    const Vec2 head{40, 50};
    miniSnake(pen, done, head);
    const Vec2 spot{104, 58};
    if (done) {
        for (int i = 0; i < 2; ++i) {
            pen.fill(shape::outline(shape::circle(spot, 12.0f + static_cast<float>(i) * 10), 3.5f),
                     kAccent.withAlpha(0.9f - static_cast<float>(i) * 0.35f));
        }
        HandArt::hand(pen.placed(spot, 0.75f, degrees(-12)), true);
    } else {
        pen.fill(shape::circle(spot, 5), kAccent.withAlpha(0.4f));
        HandArt::hand(pen.placed(spot + Vec2{6, -14}, 0.75f, degrees(-12)), false);
    }
    // Curved arrow: each tap turns the snake.
    const Vec2 pivot = head;
    const float end = -kPi * 0.35f;
    const Color arrow = kAccent.withAlpha(done ? 1.0f : 0.5f);
    pen.fill(shape::arc(pivot, 26, -kPi * 0.95f, end, 4), arrow);
    // The head points along the arc's clockwise tangent at its end.
    arrowHead(pen, pivot + Vec2{std::cos(end), std::sin(end)} * 26 + Vec2{-std::sin(end), std::cos(end)} * 8,
              Vec2{-std::sin(end), std::cos(end)}, arrow);
}

void dpad(const Pen& pen, bool done) {
    const Vec2 c{68, 62};
    const float s = 96.0f / 256.0f;
    const Pen padPen = pen.placed(c - Vec2{128, 128} * s, s);
    padPen.fill(shape::circle({128, 128}, 122), Color::rgb(16, 40, 70, 0.6f));
    DpadArt::pad(padPen, 1.0f);
    const Vec2 knob = done ? Vec2{c.x + 22, c.y} : c;
    DpadArt::cursor(pen.placed(knob - Vec2{128, 128} * s, s));
    HandArt::hand(pen.placed(knob + Vec2{4, 4}, 0.7f, degrees(-12)), done);
}

} // namespace

void OptionArt::paint(int frame, Canvas& canvas, const Font& font) {
    if (frame < 1 || frame > 6) {
        return;
    }
    const Pen pen(canvas);
    card(pen);
    const bool done = frame % 2 == 0;
    switch ((frame + 1) / 2) {
    case 1:
        swipe(pen, done);
        label(pen, font, "SWIPE", 64);
        break;
    case 2:
        tap(pen, done);
        label(pen, font, "TAP", 64);
        break;
    default:
        dpad(pen, done);
        label(pen, font, "D-PAD", 64);
        break;
    }
}
