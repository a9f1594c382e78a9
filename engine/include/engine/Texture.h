#pragma once

#include <memory>
#include <string>

namespace eng {

// What keeps a loaded picture in its renderer: shared by every copy of its Texture (every image, sheet
// and pending load that holds it); the renderer lets the picture go when the last copy is gone.
struct PictureLease;

// A picture loaded by the renderer. id 0 means "not loaded": the image draws as a visible placeholder.
// A renderer reports a file's own pixel size (density 1); the runtime describes a dense variant by its
// logical size and its pixels per unit, so the game sizes it exactly like the base picture.
struct Texture {
    int id = 0;
    int width = 0;   // logical size: pixels of the base picture
    int height = 0;
    std::string path;
    float density = 1;  // file pixels per logical pixel
    std::shared_ptr<const PictureLease> lease = {};  // empty for a picture no runtime handed out
    bool isLoaded() const { return id != 0; }
    // Size of the file itself, for source rectangles.
    int pixelWidth() const { return static_cast<int>(static_cast<float>(width) * density + 0.5f); }
    int pixelHeight() const { return static_cast<int>(static_cast<float>(height) * density + 0.5f); }
};

}  // namespace eng
