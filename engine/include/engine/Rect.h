#pragma once

#include "engine/DisplayObject.h"

namespace eng {

// A rectangle, optionally with rounded corners, filled and stroked.
class Rect : public DisplayObject {
public:
    Rect(float width, float height, float cornerRadius = 0) : w(width), h(height), cornerRadius(cornerRadius) {}
    Kind kind() const override { return Kind::Rect; }
    float width() const override { return w; }
    float height() const override { return h; }

    float w, h;
    float cornerRadius;
    Color fill{1, 1, 1, 1};
    Color stroke{0, 0, 0, 1};
    float strokeWidth = 0;
};

}  // namespace eng
