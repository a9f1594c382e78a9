#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <vector>

namespace e2e {

// A PNG the game wrote (a screenshot), decoded to RGBA, for checking colours at a few places.
class Picture {
public:
    // Empty when the file is missing or is no picture.
    static std::optional<Picture> load(const std::filesystem::path& file);

    int width() const { return width_; }
    int height() const { return height_; }
    // The colour (red, green, blue on 0-255) at a place given as fractions of the width and height.
    std::array<int, 3> at(double fx, double fy) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> rgba_;
};

// True when each channel of `seen` is within `tolerance` of `expected`.
bool near(const std::array<int, 3>& seen, const std::array<int, 3>& expected, int tolerance = 2);

}  // namespace e2e
