/*
 * Reuses the Frog phases but steers toward a near snake, and otherwise wanders without turning
 * back or into an edge.
 */
#include "Classes/Units/Toad.h"

#include "Classes/Data/Services.h"
#include "Classes/Games/UnitManager.h"
#include "Classes/Units/Snake.h"

namespace game::units {

void Toad::init(const Args& args) {
    Frog::init(args);
    // Set after Frog::init, whose Show phase draws a random count that this replaces.
    count = 3;
    speed *= 0.75;
}

int Toad::getJumpArrow() {
    setAll(false);
    if (isNear()) {
        allowToward();
    } else {
        const auto& field = engine->pos.map;
        allowed(1) = x < field.right;
        allowed(3) = x > field.left;
        allowed(2) = y < field.bottom;
        allowed(4) = y > field.top;
        allowed(engine->getNormalArrow(arrow + 2)) = false;
    }
    if (const int code = pickArrow()) {
        return code;
    }
    // Reached when the snake is within `size` on both axes, which leaves nothing allowed.
    return eng::rt().random().range(1, 4);
}

void Toad::effectCollide() {
    if (Snake* snake = engine->getSnake(); snake && snake->mode != SnakeMode::Power) {
        snake->setDead(true);
    }
}

}  // namespace game::units
