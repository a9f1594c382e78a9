/*
 * Keeps a creature on its entry direction arrow0 unless the snake is near, and ends it once it
 * leaves the start bounds.
 */
#include "Classes/Units/Poison.h"

#include "Classes/Games/GameManager.h"
#include "Classes/Games/UIManager.h"
#include "Classes/Games/UnitManager.h"

namespace game::units {

void Poison::init(const Args& args) {
    Toad::init(args);
    arrow0 = arrow;
}

int Poison::getJumpArrow() {
    setAll(false);
    if (isNear()) {
        allowToward();
    }
    // Comes after allowToward so that it also cancels a snake straight behind, measured from
    // arrow0 and not the current arrow.
    allowed(engine->getNormalArrow(arrow0 + 2)) = false;
    if (const int code = pickArrow()) {
        return code;
    }
    return arrow0;
}

void Poison::moveEdge() {
    const auto& start = engine->pos.start;
    if (x < start[0] || y < start[1] || x > start[2] || y > start[3]) {
        // Gone past the far side: removed on the next pass, without a point.
        isAlive = false;
    }
}

void Poison::effectCollide() { engine->engine->uiManager->effectCollide(x, y, name); }

}  // namespace game::units
