/*
 * A colour value with constexpr helpers that return new colours; the shading helpers all go
 * through mix, and no channel is clamped.
 */
#pragma once

#include <algorithm>
#include <cstdint>

// Straight (not premultiplied) RGBA, each channel 0..1.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    static constexpr Color rgb(int r, int g, int b, float a = 1.0f) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a};
    }
    static constexpr Color hex(std::uint32_t rgb, float a = 1.0f) {
        // 0xff8000 splits into 255, 128 and 0, giving 1, about 0.5 and 0.
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
    }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Mixes toward another colour, t = 0 keeps this one.
    constexpr Color mix(Color o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    // The white carries this colour's own alpha, so only the colour channels change: 0.2 lightened
    // by 0.5 becomes 0.6.
    constexpr Color lighter(float t) const { return mix(Color{1, 1, 1, a}, t); }
    constexpr Color darker(float t) const { return mix(Color{0, 0, 0, a}, t); }
};
