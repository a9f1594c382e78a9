#pragma once

#include <vector>

struct SDL_Rect;

namespace eng::sdl {

// A rounded box in device pixels, axis-aligned: its edges and the radii of its (elliptical) corners.
struct PixelBox {
    double left = 0, top = 0, right = 0, bottom = 0;
    double radiusX = 0, radiusY = 0;
};

// Cuts a stroked rounded box, aligned with the screen, into whole-pixel rectangles: every pixel whose
// centre lies inside the inner box is fill, every other pixel whose centre lies inside the outer box is
// stroke. Each pixel belongs to exactly one rectangle, so the fill meets its stroke without a gap or an
// overlap, and the rectangles are filled exactly by any renderer (no rounding of fractional edges).
// Rows with the same spans are merged, so a box costs a few rectangles plus a few per corner row.
class BoxSpans {
public:
    BoxSpans();
    ~BoxSpans();
    BoxSpans(const BoxSpans&) = delete;
    BoxSpans& operator=(const BoxSpans&) = delete;

    // `inner` lies within `outer`; equal boxes give fill only. Pixels outside 0..width x 0..height are cut.
    void build(const PixelBox& outer, const PixelBox& inner, int width, int height);

    const std::vector<SDL_Rect>& fill() const { return fill_; }
    const std::vector<SDL_Rect>& stroke() const { return stroke_; }

private:
    struct Row {
        int outerLeft = 0, outerRight = 0, innerLeft = 0, innerRight = 0;  // inner empty: left == right
        friend bool operator==(const Row&, const Row&) = default;
    };
    void emit(const Row& row, int top, int rows);

    std::vector<SDL_Rect> fill_, stroke_;
};

}  // namespace eng::sdl
