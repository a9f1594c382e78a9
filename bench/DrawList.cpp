/*
 * Flattens three kinds of draw call into one Item layout, kept in call order, with the fields a
 * kind does not use left empty.
 */
#include "DrawList.h"

namespace bench {

void DrawList::drawRect(const eng::RectDraw& draw) {
    items.push_back({Kind::Rect, draw, draw.fill, {}, {}, {}, draw.stroke, draw.strokeWidth});
}

void DrawList::drawImage(const eng::ImageDraw& draw) {
    items.push_back({Kind::Image, draw, draw.tint, draw.texture ? draw.texture->path : std::string(), draw.source, {}, {}, 0});
}

void DrawList::drawText(const eng::TextDraw& draw) {
    // The style is copied into the item, so a text without one is skipped.
    if (draw.style) items.push_back({Kind::Text, draw, draw.style->fill, {}, {}, *draw.style, {}, 0});
}

}  // namespace bench
