#pragma once

#include <string>

#include "engine/Letterbox.h"
#include "engine/Renderer.h"

namespace eng::web {

// Draws the engine's draw calls on the page's canvas with Canvas 2D: the canvas is the device screen,
// and the 640 x 640 canvas of the game is letter-boxed onto it. Pictures are decoded from the
// bundle as they are asked for; texts are drawn each frame with the bundle font, loaded as a web font.
class WebRenderer : public Renderer {
public:
    WebRenderer(int pixelWidth, int pixelHeight, Insets safeInsets);

    Texture loadTexture(const std::string& path) override;
    Texture loadTextureDrawnAt(const std::string& path, double drawnPixelsPerUnit) override;
    void releaseTexture(int id) override;
    int picturesDecoding() const override;
    void measureText(const TextStyle& style, float& width, float& height) override;
    void beginFrame() override;
    void drawRect(const RectDraw& draw) override;
    void drawImage(const ImageDraw& draw) override;
    void drawText(const TextDraw& draw) override;
    void endFrame() override;

    const Letterbox& letterbox() const { return letterbox_; }
    // The canvas got another pixel size of the same shape (the window was resized): the picture is
    // fitted again, and the safe insets scale with it.
    void resize(int pixelWidth, int pixelHeight);

private:
    int pixelWidth_;                  // at start, for scaling the insets
    Insets insets_;
    Letterbox letterbox_;
};

}  // namespace eng::web
