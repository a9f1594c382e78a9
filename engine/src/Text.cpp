/*
 * Holds a text style and measures it lazily: a setter that really changes something raises a
 * revision, and the size getters measure again only when that revision differs from the one last
 * measured.
 */
#include "engine/Text.h"

#include "engine/Runtime.h"

namespace eng {

Text::Text(TextStyle style) : style_(std::move(style)) {}

void Text::setText(std::string text) {
    if (text == style_.text) return;
    style_.text = std::move(text);
    ++revision_;
}

void Text::setStyle(TextStyle style) {
    if (style == style_) return;
    style_ = std::move(style);
    ++revision_;
}

void Text::setFill(Color c) {
    if (c == style_.fill) return;
    style_.fill = c;
    ++revision_;
}

float Text::width() const {
    remeasure();
    return measuredW_;
}

float Text::height() const {
    remeasure();
    return measuredH_;
}

void Text::remeasure() const {
    if (measuredRevision_ == revision_) return;
    measuredRevision_ = revision_;
    // The size is zero when no runtime exists to measure it.
    measuredW_ = measuredH_ = 0;
    if (Runtime::exists()) Runtime::current().backend().renderer().measureText(style_, measuredW_, measuredH_);
}

}  // namespace eng
