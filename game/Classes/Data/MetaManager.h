#pragma once

#include <string>
#include <vector>

#include "Classes/Data/LayoutShapes.h"
#include "engine/DisplayObject.h"
#include "engine/Ref.h"

namespace game {

// The layout service: measures the screen once and derives every shared position and size from it.
// Everything here is read directly by the rest of the game and never written after construction.
class MetaManager {
public:
    struct Positions {
        LayoutRect frame;  // the whole visible area
        LayoutRect map;    // the play field
        LayoutBox team1;   // upper reference box
        LayoutBox team2;   // lower reference box
    };
    struct Tiles {
        LayoutRect map;  // the tile area spanning both reference boxes
    };
    struct Uis {
        double buttonSize = 0;
        StyledBox levelbase;
        StyledBox scoreBoard;
        StyledBox heart;
        LayoutBox pauseButton;
        StyledBox coin;
    };
    struct MaxCounts {
        int map = 20;  // length of the stage list in the map file
    };

    // Measures the device's visible and safe area (canvas units) through the runtime.
    MetaManager();

    // Flashes the text "<kind>Error" of the text table over the screen.
    void showError(const std::string& kind);
    // Takes away at once the error texts still fading: they leave with the board they were about.
    void hideErrors();

    // The font of `fonts` at a 1-based index; empty (the platform's default font) past the list.
    std::string font(int index) const;
    // How large this layout draws its pictures against a phone's, at most: 1 on a phone; on a squarer
    // screen its unit's share of a phone's (every size of the field follows it), or the boards' share.
    double pictureScale() const;

    double x0 = 320, y0 = 320;
    double aw = 0, ah = 0;  // visible area
    double sw = 0, sh = 0;  // safe area
    std::string mode;       // "phone" or "pad"
    double tileSize = 0;
    double unitSize = 0;
    double hudLine = 0;  // y of the top bar
    Positions pos;
    Tiles tiles;
    Uis uis;
    std::vector<std::string> fonts;
    MaxCounts maxCounts;

private:
    void measure(double visibleWidth, double visibleHeight, double safeWidth, double safeHeight);

    // The error texts shown; a removed one goes dead and is dropped at the next flash.
    std::vector<eng::Ref<eng::DisplayObject>> errors_;
};

}  // namespace game
