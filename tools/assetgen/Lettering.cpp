/*
 * Draws one line of styled text: it measures the ink, shrinks the line if it is too wide, then
 * stacks shadow, outline, gradient fill, inner line and gloss in that order, each covering part of
 * the one before.
 */
#include "Lettering.h"

#include <algorithm>

void Lettering::draw(const Pen& pen, const Font& font, const std::string& text, Vec2 centre, float pixelHeight,
                     float maxWidth, const Style& style) {
    const Vec2 ink = font.inkSize(text, pixelHeight, style.spacing);
    // Ink 200 wide with a maxWidth of 150 gives 0.75, so a height of 40 becomes 30. Narrower text
    // is never enlarged, and empty text avoids a division by zero.
    const float fit = ink.x > maxWidth ? maxWidth / ink.x : 1.0f;
    const float height = pixelHeight * fit;
    // Covers the outline and the dropped shadow with some room for its blur; line widths are not
    // scaled by fit.
    const float reach = style.lineWidth + style.shadowDrop + 4;
    // Rasterised at the canvas density: a dense canvas gets finer glyphs, not magnified ones.
    const Shape glyphs = font.text(text, centre, height, reach, style.spacing * fit,
                                   static_cast<float>(pen.canvas().density()));
    const Vec2 size = ink * fit;
    const float top = centre.y - size.y / 2;
    const float bottom = centre.y + size.y / 2;

    if (style.shadowDrop > 0) {
        pen.fillSoft(shape::moved(shape::grow(glyphs, style.lineWidth), {0, style.shadowDrop}), Color{0, 0, 0, 0.45f},
                     3);
    }
    if (style.lineWidth > 0) {
        pen.fill(shape::grow(glyphs, style.lineWidth), style.line);
    }
    pen.fill(glyphs, paint::linear({centre.x, top}, style.top, {centre.x, bottom}, style.bottom));
    if (style.innerLine > 0) {
        pen.fill(shape::intersect(glyphs, shape::grow(shape::outline(glyphs, style.innerLine), 0)),
                 Color{1, 1, 1, 0.35f});
    }
    if (style.gloss > 0) {
        // A soft sheen over the upper part of each letter.
        const Shape upper = shape::box({centre.x, top + size.y * 0.2f}, {size.x, size.y * 0.24f});
        // The inset keeps the sheen off the letter edges: 3 units at height 100, but at least 1
        // for small text.
        pen.fill(shape::intersect(shape::grow(glyphs, -std::max(1.0f, height * 0.03f)), upper),
                 Color{1, 1, 1, style.gloss});
    }
}
