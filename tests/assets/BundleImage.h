/*
 * Decodes a picture file into a plain RGBA byte array and gives the bundle tests access to single
 * pixels and a count of the visible ones in a frame.
 */
#pragma once

#include <stb_image.h>

#include <memory>
#include <string>
#include <vector>

// A bundle picture decoded to RGBA bytes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;

    bool load(const std::string& path) {
        int channels = 0;
        // The 4 asks for four channels whatever the file holds, so the size below is right for
        // each picture.
        std::unique_ptr<unsigned char, decltype(&stbi_image_free)> pixels(
            stbi_load(path.c_str(), &width, &height, &channels, 4), &stbi_image_free);
        if (!pixels) return false;
        rgba.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        return true;
    }
    // Points at the four bytes of one pixel; x and y must lie inside the picture.
    const unsigned char* at(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    }
    // Number of pixels of a frame whose alpha is above zero.
    int opaquePixels(int x0, int y0, int w, int h) const {
        int count = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) count += at(x, y)[3] > 0;
        }
        return count;
    }
};
