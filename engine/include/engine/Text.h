#pragma once

#include <string>

#include "engine/DisplayObject.h"

namespace eng {

enum class TextAlign { Left, Center, Right };

// What a text looks like. `font` is a bundle path ("Fonts/1.ttf"); empty means the default font.
// `wrapWidth` 0 means one line. Embossed text adds a highlight one unit up-left and a shadow one unit
// down-right.
struct TextStyle {
    std::string text = {};  // initializers everywhere, so designated initializers compile without warnings
    std::string font = {};
    float fontSize = 20;
    TextAlign align = TextAlign::Center;
    float wrapWidth = 0;
    Color fill{1, 1, 1, 1};
    bool embossed = false;
    Color highlight{1, 1, 1, 1};
    Color shadow{0, 0, 0, 1};
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Plain or embossed text. Its size is measured by the renderer whenever text, font, size or wrap change.
class Text : public DisplayObject {
public:
    explicit Text(TextStyle style);
    Kind kind() const override { return Kind::Text; }
    float width() const override;
    float height() const override;

    const TextStyle& style() const { return style_; }
    const std::string& text() const { return style_.text; }
    void setText(std::string text);
    void setStyle(TextStyle style);
    void setFill(Color c);
    // Bumped whenever the look changes, so a renderer can keep a rasterised copy until then.
    std::uint64_t revision() const { return revision_; }

private:
    void remeasure() const;
    TextStyle style_;
    std::uint64_t revision_ = 1;
    mutable std::uint64_t measuredRevision_ = 0;
    mutable float measuredW_ = 0, measuredH_ = 0;
};

}  // namespace eng
