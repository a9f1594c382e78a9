#pragma once

namespace eng {

// An RGBA colour with components from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    static constexpr Color grey(float v, float alpha = 1) { return {v, v, v, alpha}; }
    static constexpr Color rgb255(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace eng
