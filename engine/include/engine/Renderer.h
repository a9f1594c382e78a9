#pragma once

#include <cstdint>
#include <string>

#include "engine/Color.h"
#include "engine/DisplayObject.h"
#include "engine/ImageSheet.h"
#include "engine/Text.h"
#include "engine/Texture.h"

namespace eng {

// What every draw call carries: where the object's box lies (its local box of width x height, placed by
// its anchor at the origin of `world`, which maps object units to canvas units), its effective opacity
// (its own alpha times its ancestors') and its brightness (0 = none).
struct DrawCommon {
    std::uint64_t objectId = 0;
    Transform world;
    float width = 0, height = 0;
    float anchorX = 0.5f, anchorY = 0.5f;
    float alpha = 1;
    float brightness = 0;
};

struct RectDraw : DrawCommon {
    float cornerRadius = 0;
    Color fill, stroke;
    float strokeWidth = 0;
};

struct ImageDraw : DrawCommon {
    const Texture* texture = nullptr;  // not loaded: draw a visible placeholder
    FrameRect source;                  // pixel rectangle of the texture
    int frame = 0;                     // sheet frame number, 0 for a plain image
    Color tint;
};

struct TextDraw : DrawCommon {
    const TextStyle* style = nullptr;
    std::uint64_t revision = 0;  // unchanged revision of the same object: the same pixels as last time
};

// The backend's drawing device. The engine walks the tree and issues one call per visible object, in
// draw order, between beginFrame and endFrame. Coordinates are canvas units; the backend maps them
// onto its pixels (letterbox).
class Renderer {
public:
    virtual ~Renderer() = default;
    // Loads a picture (absolute path). A failure returns a texture with id 0 and the size 0 x 0.
    virtual Texture loadTexture(const std::string& path) = 0;
    // The same, for a picture the screen draws at `drawnPixelsPerUnit` device pixels per pixel of its
    // base picture: a renderer that decodes to what is drawn (the browser's) takes that as its size.
    virtual Texture loadTextureDrawnAt(const std::string& path, double drawnPixelsPerUnit) {
        (void)drawnPixelsPerUnit;
        return loadTexture(path);
    }
    // Lets a loaded picture go (its pixels and whatever was made from them); nothing draws it any more.
    // A later load of the same path loads it again.
    virtual void releaseTexture(int id) = 0;
    // How many loaded pictures still have no pixels to draw (a browser decodes them in the background;
    // a picture that stands in for a finer one counts as drawn).
    virtual int picturesDecoding() const = 0;
    // Size of a text in canvas units before scaling.
    virtual void measureText(const TextStyle& style, float& width, float& height) = 0;
    virtual void beginFrame() = 0;
    virtual void drawRect(const RectDraw& draw) = 0;
    virtual void drawImage(const ImageDraw& draw) = 0;
    virtual void drawText(const TextDraw& draw) = 0;
    virtual void endFrame() = 0;
};

}  // namespace eng
