/*
 * Decodes an image file into four bytes a pixel, whatever channels it has, so that a colour can be
 * read at a fractional place and compared within a tolerance.
 */
#include "Picture.h"

#include <stb_image.h>

#include <cstdlib>
#include <memory>

namespace e2e {

std::optional<Picture> Picture::load(const std::filesystem::path& file) {
    int width = 0, height = 0, channels = 0;
    const std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load(file.c_str(), &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) return std::nullopt;
    Picture picture;
    picture.width_ = width;
    picture.height_ = height;
    picture.rgba_.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    return picture;
}

std::array<int, 3> Picture::at(double fx, double fy) const {
    // Rounds to the nearest pixel: at width 540, 0.5 gives 269.5 + 0.5 = 270, and 1 gives the last
    // column, 539. Fractions must lie within 0 to 1, as nothing checks them here.
    const auto x = static_cast<std::size_t>(fx * (width_ - 1) + 0.5);
    const auto y = static_cast<std::size_t>(fy * (height_ - 1) + 0.5);
    const unsigned char* p = rgba_.data() + (y * static_cast<std::size_t>(width_) + x) * 4;
    return {p[0], p[1], p[2]};
}

bool near(const std::array<int, 3>& seen, const std::array<int, 3>& expected, int tolerance) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - expected[i]) > tolerance) return false;
    }
    return true;
}

}  // namespace e2e
