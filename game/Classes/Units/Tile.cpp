/*
 * Keeps one grid cell's bounds, worked out once from its centre, and switches its image between
 * random ground and rock. The overlap test reads only the bounds, so it answers alike for both
 * kinds.
 */
#include "Classes/Units/Tile.h"

#include "Classes/Data/Services.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/TileManager.h"

namespace game::units {

Tile::Tile(games::TileManager* engine, int i, int j) : engine(engine), i(i), j(j) {
    const Point centre = engine->getPosOfTile(i, j);
    x = centre.x;
    y = centre.y;
    w = h = engine->size / 2;
    x0 = x - w;
    y0 = y - h;
    x1 = x + w;
    y1 = y + h;
    eng::Sprite* sprite = services::spriteManager().getSprite("tile", &engine->engine->baseGroup,
                                                              static_cast<float>(x), static_cast<float>(y));
    if (sprite) {
        // A cell size of 48 gives a scale of 1.5.
        sprite->xScale = sprite->yScale = static_cast<float>(engine->size / 32);
        image_ = sprite->refAs<eng::Sprite>();
    }
}

void Tile::startPlay() {
    index = -1;
    isNear = false;
    const int ground = eng::rt().random().range(1, 7);
    if (eng::Sprite* sprite = image_.get()) {
        sprite->setSequence(ground);
    }
}

void Tile::setIndex(int k) {
    index = k;
    if (eng::Sprite* sprite = image_.get()) {
        sprite->setSequence("rock");
    }
}

bool Tile::isCollided(double px, double py, double r) const {
    // Negates the four ways of being apart. For a tile spanning 0 to 32 and r 16, a centre at 48
    // is clear and one at 47 overlaps.
    return !(px + r <= x0 || x1 <= px - r || py + r <= y0 || y1 <= py - r);
}

}  // namespace game::units
