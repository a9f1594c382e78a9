#pragma once

#include <string>
#include <vector>

#include "engine/Renderer.h"

namespace bench {

// A renderer that keeps the draw calls of one frame, so that the same frame can be drawn again
// straight through SDL, without the engine.
class DrawList : public eng::Renderer {
public:
    enum class Kind { Rect, Image, Text };
    struct Item {
        Kind kind;
        eng::DrawCommon common;
        eng::Color color;          // fill of a rectangle, tint of an image, fill of a text
        std::string texturePath;   // images: the picture, as the engine names it
        eng::FrameRect source;     // images: the part of the picture
        eng::TextStyle style;      // texts
        eng::Color stroke;         // rectangles: the edge, centred on the box's outline
        float strokeWidth = 0;
    };

    eng::Texture loadTexture(const std::string& path) override { return {0, 0, 0, path}; }
    void releaseTexture(int) override {}  // it loads nothing
    int picturesDecoding() const override { return 0; }
    void measureText(const eng::TextStyle&, float& width, float& height) override { width = height = 0; }
    void beginFrame() override { items.clear(); }
    void drawRect(const eng::RectDraw& draw) override;
    void drawImage(const eng::ImageDraw& draw) override;
    void drawText(const eng::TextDraw& draw) override;
    void endFrame() override {}

    std::vector<Item> items;
};

}  // namespace bench
