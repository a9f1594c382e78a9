/*
 * Draws one title-sheet frame per call: the frame number picks a line of lettering or a
 * star-shaped badge, and an unlisted number leaves the canvas untouched. The styles build on each
 * other, with firstLine as the base that the rest copy and partly override, so a change there
 * reaches each style that does not set that field itself. Nothing is kept between calls.
 */
#include "TitleArt.h"

#include "Lettering.h"

#include <cmath>

namespace {

Lettering::Style firstLine() {
    Lettering::Style style;
    style.top = Color::rgb(255, 248, 150);
    style.bottom = Color::rgb(255, 176, 20);
    style.line = Color::rgb(74, 36, 8);
    style.lineWidth = 11;
    style.shadowDrop = 9;
    style.gloss = 0.4f;
    return style;
}

Lettering::Style secondLine() {
    Lettering::Style style = firstLine();
    style.top = Color::rgb(255, 190, 120);
    style.bottom = Color::rgb(240, 70, 40);
    return style;
}

Lettering::Style heading() {
    Lettering::Style style = firstLine();
    style.top = Color::rgb(255, 255, 255);
    style.bottom = Color::rgb(255, 214, 80);
    style.line = Color::rgb(16, 44, 100);
    style.lineWidth = 9;
    style.shadowDrop = 7;
    return style;
}

// The bright look turns the star by one vertex step and swaps in other colours, so showing both
// looks in turn makes the rays seem to jump.
void badge(const Pen& pen, const Font& font, bool bright) {
    const Vec2 c{256, 128};
    std::vector<Vec2> burst;
    const int points = 18;
    const float turn = bright ? kPi / static_cast<float>(points) : 0.0f;
    // Even vertices are tips, odd ones notches at 0.82 of the radius, 10 degrees apart for 18
    // points. The bright turn is also 10 degrees, so its tips point where the plain star has
    // notches. At i = 0 the plain tip lies at x = 256 + 190 = 446, before the growth by 4.
    for (int i = 0; i < points * 2; ++i) {
        const float a = turn + static_cast<float>(i) * kPi / static_cast<float>(points);
        const float r = (i % 2 == 0) ? 1.0f : 0.82f;
        burst.push_back(c + Vec2{std::cos(a) * 190 * r, std::sin(a) * 105 * r});
    }
    const Shape star = shape::grow(shape::polygon(burst), 4);
    const Color fill = bright ? Color::rgb(255, 214, 40) : Color::rgb(240, 50, 70);
    // The shadow goes down first so that the star covers it and only the part shifted below shows.
    pen.fillSoft(shape::moved(star, {0, 8}), Color{0, 0, 0, 0.4f}, 6);
    pen.outlined(star, paint::linear({256, 20}, fill.lighter(0.3f), {256, 236}, fill.darker(0.15f)),
                 Color::rgb(255, 255, 255), 6);
    Lettering::Style style = firstLine();
    style.top = bright ? Color::rgb(255, 90, 90) : Color::rgb(255, 255, 220);
    style.bottom = bright ? Color::rgb(200, 20, 40) : Color::rgb(255, 210, 60);
    style.line = bright ? Color::rgb(255, 255, 255) : Color::rgb(90, 10, 20);
    style.lineWidth = 8;
    style.shadowDrop = 5;
    Lettering::draw(pen, font, "NEW!", c, 120, 300, style);
}

} // namespace

void TitleArt::paint(int frame, Canvas& canvas, const Font& font) {
    const Pen pen(canvas);
    const Vec2 c{256, 124};
    switch (frame) {
    case 1: Lettering::draw(pen, font, "스네이크", c, 170, 470, firstLine()); break;
    case 2: Lettering::draw(pen, font, "SNAKE", c, 200, 470, firstLine()); break;
    case 3: Lettering::draw(pen, font, "스낵스", c, 170, 470, secondLine()); break;
    case 4: Lettering::draw(pen, font, "SNACKS", c, 200, 470, secondLine()); break;
    case 5: Lettering::draw(pen, font, "GAME OVER", c, 130, 480, heading()); break;
    case 6: badge(pen, font, false); break;
    case 7: Lettering::draw(pen, font, "PAUSE", c, 150, 480, heading()); break;
    case 8: badge(pen, font, true); break;
    default: break;
    }
}
