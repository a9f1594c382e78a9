#pragma once

#include "Shape.h"

#include <string>
#include <vector>

// An RGBA image in floats with premultiplied alpha, drawn on by shapes. Pixel (x, y) has its
// centre at (x + 0.5, y + 0.5).
class Canvas {
public:
    Canvas(int width, int height);
    // A canvas for a drawing designed `designWidth` x `designHeight` units large, `density` pixels per
    // unit: the same art comes out sharper instead of larger (the @4x files for dense screens).
    static Canvas atDensity(int designWidth, int designHeight, int density);

    int width() const { return width_; } // pixels
    int height() const { return height_; }
    // Pixels per design unit; pens start at this scale.
    int density() const { return density_; }

    // Paints over the canvas where the shape lies, with a one-pixel anti-aliased edge.
    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    void fill(const Shape& shape, Color color);
    // Like fill, but the edge fades over `softness` pixels: shadows and glows.
    void fillSoft(const Shape& shape, Color color, float softness);
    // Composites another canvas over this one, its top-left corner at (x, y).
    void draw(const Canvas& source, int x, int y, float opacity = 1.0f);
    // Composites another canvas scaled by `scale` with its top-left corner at (x, y): bilinear when
    // enlarging, averaged over the footprint when shrinking.
    void drawScaled(const Canvas& source, float x, float y, float scale);
    // Multiplies every pixel's alpha (fades a finished drawing).
    void fade(float opacity);

    Color pixel(int x, int y) const; // straight alpha
    bool isTransparent() const;
    Canvas crop(int x, int y, int width, int height) const;

    // 8-bit straight RGBA, rows top to bottom; fully transparent pixels are all zero.
    std::vector<unsigned char> rgba8() const;
    bool writePng(const std::string& path) const;

private:
    struct Premultiplied {
        float r = 0, g = 0, b = 0, a = 0;
    };
    void blend(int x, int y, Color color, float coverage);
    Premultiplied sampleBilinear(float x, float y) const;

    int width_;
    int height_;
    int density_ = 1;
    std::vector<Premultiplied> pixels_;
};
