/*
 * Turns a rounded box with a border into pixel rectangles, the border in stroke_ and the inside in
 * fill_. build asks span for the outer and inner extent at the centre of each pixel row, merges
 * equal neighbouring rows into a run, and has emit write the run as up to three rectangles. A
 * pixel belongs to the side its centre lies on, so fill and stroke do not overlap.
 */
#include "sdl/BoxSpans.h"

#include <SDL_rect.h>

#include <algorithm>
#include <cmath>

namespace eng::sdl {
namespace {

// The first pixel whose centre lies at or beyond `edge`.
int firstPixelFrom(double edge) { return static_cast<int>(std::ceil(edge - 0.5)); }

// The pixels [left, right) of row centre `y` whose centres lie inside the box; false when none do.
bool span(const PixelBox& box, double y, int width, int& left, int& right) {
    if (y < box.top || y >= box.bottom) return false;
    const double rx = std::clamp(box.radiusX, 0.0, (box.right - box.left) / 2);
    const double ry = std::clamp(box.radiusY, 0.0, (box.bottom - box.top) / 2);
    double inset = 0;
    if (rx > 0 && ry > 0) {
        // Positive only in the corner zones, above the top corner centres or below the bottom
        // ones; rows between them keep the full width.
        const double dy = std::max(box.top + ry - y, y - (box.bottom - ry));
        if (dy > 0) {
            const double t = std::min(1.0, dy / ry);
            // The inset follows an ellipse: with both radii 10 and a row 6 beyond the corner's
            // centre, t is 0.6 and the inset is 10 * (1 - 0.8) = 2.
            inset = rx * (1 - std::sqrt(1 - t * t));
        }
    }
    left = std::clamp(firstPixelFrom(box.left + inset), 0, width);
    right = std::clamp(firstPixelFrom(box.right - inset), 0, width);
    return left < right;
}

}  // namespace

BoxSpans::BoxSpans() = default;
BoxSpans::~BoxSpans() = default;

void BoxSpans::build(const PixelBox& outer, const PixelBox& inner, int width, int height) {
    fill_.clear();
    stroke_.clear();
    const int first = std::clamp(firstPixelFrom(outer.top), 0, height);
    const int last = std::clamp(firstPixelFrom(outer.bottom), 0, height);
    Row run;
    int runTop = first;
    for (int y = first; y < last; ++y) {
        const double centre = y + 0.5;
        Row row;
        if (!span(outer, centre, width, row.outerLeft, row.outerRight)) row.outerLeft = row.outerRight = 0;
        if (span(inner, centre, width, row.innerLeft, row.innerRight)) {
            row.innerLeft = std::max(row.innerLeft, row.outerLeft);
            row.innerRight = std::max(row.innerLeft, std::min(row.innerRight, row.outerRight));
        } else {
            // A row that misses the inner box gets an empty inner span, which makes emit give its
            // whole width to the stroke.
            row.innerLeft = row.innerRight = row.outerLeft;
        }
        if (y > runTop && !(row == run)) {
            emit(run, runTop, y - runTop);
            runTop = y;
        }
        run = row;
    }
    // The loop writes a run only when the next row differs, so the last one is still open here.
    if (last > runTop) emit(run, runTop, last - runTop);
}

void BoxSpans::emit(const Row& row, int top, int rows) {
    const auto add = [&](std::vector<SDL_Rect>& out, int left, int right) {
        if (right > left) out.push_back({left, top, right - left, rows});
    };
    if (row.innerRight > row.innerLeft) {
        add(stroke_, row.outerLeft, row.innerLeft);
        add(fill_, row.innerLeft, row.innerRight);
        add(stroke_, row.innerRight, row.outerRight);
    } else {
        add(stroke_, row.outerLeft, row.outerRight);
    }
}

}  // namespace eng::sdl
