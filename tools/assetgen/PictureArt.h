#pragma once

#include "Canvas.h"
#include "Font.h"

// The two stand-alone pictures: the studio logo of the start screen and the failure picture of the
// continue board. `density` draws them that many pixels per unit, for dense screens.
class PictureArt {
public:
    static constexpr int kLogoWidth = 1028;
    static constexpr int kLogoHeight = 400;
    static constexpr int kFailWidth = 512;
    static constexpr int kFailHeight = 384;

    // "Pebble Pond Games": a smiling pebble on a lily pad beside the name.
    static Canvas logo(const Font& font, int density = 1);
    // The snake knocked out by a toad, stars circling its head.
    static Canvas fail(int density = 1);
};
