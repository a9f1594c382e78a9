/*
 * Plain 2D vector arithmetic on floats, with the degree-to-radian step for code that takes angles.
 */
#pragma once

#include <cmath>

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    /* The sign tells the side: (1, 0) cross (0, 1) is 1, the reverse order gives -1, and parallel
       vectors give 0. */
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    /* Turns from +x towards +y: (1, 0) by kPi / 2 becomes about (0, 1). */
    Vec2 rotated(float radians) const {
        const float c = std::cos(radians);
        const float s = std::sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
};

constexpr float kPi = 3.14159265358979f;

inline float degrees(float d) { return d * kPi / 180.0f; }
