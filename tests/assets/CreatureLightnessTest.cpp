// The frog, the one creature always safe to eat, must stand apart from the toad and the two poison
// creatures by lightness, not by hue alone: so for a player with red-green colour blindness, and on a
// grey screen, too.
#include "BundleImage.h"

#include <Data/SpriteCatalogue.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// How a colour looks: to normal eyes in grey, and the full dichromacies after Machado, Oliveira and
// Fernandes (2009), on linear RGB.
struct Eye {
    const char* name;
    Matrix matrix;
};
constexpr Eye kEyes[] = {
    {"greyscale", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
};

double linear(unsigned char c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// CIE lightness L* (0 black to 100 white) of a pixel as `eye` sees it.
double lightness(const unsigned char* rgba, const Matrix& m) {
    const double r = linear(rgba[0]), g = linear(rgba[1]), b = linear(rgba[2]);
    double seen[3];
    for (int i = 0; i < 3; ++i) seen[i] = std::clamp(m[i][0] * r + m[i][1] * g + m[i][2] * b, 0.0, 1.0);
    const double y = 0.2126 * seen[0] + 0.7152 * seen[1] + 0.0722 * seen[2];
    return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}

// A creature's body lightness: the median L* over the opaque pixels of its sitting frame (outline,
// eyes and markings included, so the figure is what the whole creature reads as).
double bodyLightness(const Image& sheet, int place, int side, const Matrix& eye) {
    const int perRow = sheet.width / side;
    const int x0 = place % perRow * side, y0 = place / perRow * side;
    std::vector<double> values;
    for (int y = y0; y < y0 + side; ++y) {
        for (int x = x0; x < x0 + side; ++x) {
            if (sheet.at(x, y)[3] >= 230) values.push_back(lightness(sheet.at(x, y), eye));
        }
    }
    if (values.empty()) return -1;
    std::nth_element(values.begin(), values.begin() + std::ssize(values) / 2, values.end());
    return values[values.size() / 2];
}

struct Creature {
    const char* name;
    int frame;     // its sitting frame
    double margin; // at least this much darker than the frog, in L*
};

TEST(CreatureLightness, TheToadAndThePoisonCreaturesAreClearlyDarkerThanTheFrogToEveryEye) {
    // 25 L* is about a quarter of the way from black to white: a toad reads dark, a frog light, at a
    // glance. The two poison creatures wear bright markings and still keep 15.
    constexpr Creature kOthers[] = {{"toad", 5, 25}, {"poison", 9, 15}, {"arrow", 33, 15}};
    const SpriteCatalogue::Sheet* frog = SpriteCatalogue::find("frog");
    ASSERT_NE(frog, nullptr);
    for (const int density : {1, 2, 4}) {
        std::string path = std::string(SNAKE_SOURCE_DIR) + "/" + frog->image;
        if (density > 1) path.insert(path.size() - 4, "@" + std::to_string(density) + "x");
        Image sheet;
        ASSERT_TRUE(sheet.load(path)) << path;
        const int side = frog->frameWidth * density;
        for (const Eye& eye : kEyes) {
            const double light = bodyLightness(sheet, frog->placeOf(1), side, eye.matrix);
            for (const Creature& other : kOthers) {
                const double dark = bodyLightness(sheet, frog->placeOf(other.frame), side, eye.matrix);
                EXPECT_GE(light - dark, other.margin)
                    << other.name << " in " << eye.name << " at " << density << "x: frog L* " << light << ", "
                    << other.name << " L* " << dark;
            }
        }
    }
}

// Not only lighter or darker: each creature's outline is its own, so it reads by its shape too.
TEST(CreatureLightness, EachCreatureHasASilhouetteOfItsOwn) {
    const SpriteCatalogue::Sheet* frog = SpriteCatalogue::find("frog");
    ASSERT_NE(frog, nullptr);
    Image sheet;
    ASSERT_TRUE(sheet.load(std::string(SNAKE_SOURCE_DIR) + "/" + frog->image));
    const int side = frog->frameWidth, perRow = sheet.width / side;
    const auto opaque = [&](int frame, int x, int y) {
        const int place = frog->placeOf(frame);
        return sheet.at(place % perRow * side + x, place / perRow * side + y)[3] >= 128;
    };
    for (const int other : {5, 9, 33}) {
        int differ = 0, either = 0;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                differ += opaque(1, x, y) != opaque(other, x, y);
                either += opaque(1, x, y) || opaque(other, x, y);
            }
        }
        EXPECT_GE(static_cast<double>(differ) / either, 0.03) << "frame " << other << " has the frog's outline";
    }
}

}  // namespace
