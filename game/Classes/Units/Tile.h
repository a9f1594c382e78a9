#pragma once

#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace game::games {
class TileManager;
}

namespace game::units {

// One cell of the play-field grid: ground (one of seven images) or a rock.
class Tile {
public:
    Tile(games::TileManager* engine, int i, int j);

    // Back to ground, unmarked, with a random ground image.
    void startPlay();
    // Only 1 (a rock) is ever passed.
    void setIndex(int k);
    // Whether the square of half-side r at (px, py) overlaps this tile; touching edges do not.
    bool isCollided(double px, double py, double r) const;

    bool isRock() const { return index == 1; }
    eng::Sprite* image() const { return image_.get(); }

    games::TileManager* engine;
    int i, j;
    int index = -1;
    bool isNear = false;
    double x = 0, y = 0;
    double w = 0, h = 0;  // half-extents
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

private:
    eng::Ref<eng::Sprite> image_;
};

}  // namespace game::units
