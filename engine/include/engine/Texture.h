#pragma once

#include <string>

namespace eng {

// A picture loaded by the renderer. id 0 means "not loaded": the image draws as a visible placeholder.
struct Texture {
    int id = 0;
    int width = 0;   // pixels
    int height = 0;
    std::string path;
    bool isLoaded() const { return id != 0; }
};

}  // namespace eng
