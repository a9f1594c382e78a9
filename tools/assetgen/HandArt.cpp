#include "HandArt.h"

void HandArt::hand(const Pen& pen, bool pressing) {
    const Color skin = Color::rgb(255, 218, 180);
    const Color shade = Color::rgb(240, 180, 140);
    const Color line = Color::rgb(110, 60, 36);
    const float w = 2.6f;
    const Paint fill = paint::linear({-10, 0}, skin, {20, 40}, shade);

    pen.fillSoft(shape::moved(shape::unite(shape::segment({0, 4}, {0, 30}, 7), shape::box({9, 44}, {17, 16}, 10)),
                              {5, 6}),
                 Color{0, 0, 0, 0.25f}, 6);
    // Curled fingers behind the palm, then the palm, the thumb and the pointing finger.
    for (int i = 0; i < 3; ++i) {
        const float x = 10.0f + static_cast<float>(i) * 8.0f;
        pen.outlined(shape::segment({x, 32}, {x + 1, 38}, 5.2f), fill, line, w);
    }
    pen.outlined(shape::box({11, 46}, {15, 14}, 10), fill, line, w);
    pen.outlined(shape::segment({-4, 44}, {-12, 36}, 5.0f), fill, line, w);
    const float tip = pressing ? 3.0f : 0.0f; // the finger bends a little when it presses
    pen.outlined(shape::segment({0, 6 + tip}, {0, 36}, 6.2f), fill, line, w);
    pen.fill(shape::ellipse({-1.5f, 8 + tip}, {2.2f, 3.0f}), Color{1, 1, 1, 0.6f});
    // A sleeve cuff anchors the hand.
    pen.outlined(shape::box({11, 64}, {17, 6}, 3), Color::rgb(90, 170, 255), Color::rgb(20, 60, 120), w);
}
