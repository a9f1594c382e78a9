#pragma once

#include "engine/DisplayObject.h"
#include "engine/Texture.h"

namespace eng {

// A whole picture from a file; one pixel is one unit before scaling.
class Image : public DisplayObject {
public:
    explicit Image(const Texture& texture) : texture_(texture) {}
    Kind kind() const override { return Kind::Image; }
    float width() const override { return static_cast<float>(texture_.width); }
    float height() const override { return static_cast<float>(texture_.height); }
    const Texture& texture() const { return texture_; }

    Color tint{1, 1, 1, 1};  // multiplies the picture's colours

private:
    Texture texture_;
};

}  // namespace eng
