/*
 * Drives a hopping creature as a timed state machine. Each update adds to timesum, and once
 * timegap is reached nextStatus picks the following phase and setStatus restarts the clock with
 * that phase's length. The creature moves only in Show and Jump, along arrow, which getJumpArrow
 * chooses on entry to Jump. The arrows table is scratch space that each choice refills before
 * pickArrow draws from it. init must run before the first update, because it sets engine and the
 * first phase.
 */
#include "Classes/Units/Frog.h"

#include <cmath>
#include <vector>

#include "Classes/Data/Services.h"
#include "Classes/Games/UnitManager.h"

namespace game::units {

// Virtual dispatch stops at Frog inside this destructor, so an override of clearSelf in a derived
// class would not run from here.
Frog::~Frog() { clearSelf(); }

void Frog::init(const Args& args) {
    engine = args.engine;
    unitid = args.unitid;
    x = args.x;
    y = args.y;
    arrow = args.arrow;
    name = args.name;
    const MetaManager& meta = services::metaManager();
    size = meta.unitSize * 0.5;
    // Speed is per millisecond: the field's width in 4000 ms, so a 300 ms jump covers 7.5% of it.
    speed = meta.pos.map.width / 4000;
    dist = meta.unitSize * 4;
    eng::Sprite* sprite =
        services::spriteManager().getSprite("frog", engine->group, static_cast<float>(x), static_cast<float>(y));
    if (sprite) {
        sprite->setSequence(name);
        sprite->xScale = sprite->yScale = static_cast<float>(size / 16);
        image_ = sprite->refAs<eng::Sprite>();
    }
    setAll(false);
    setStatus(FrogStatus::Show);
}

void Frog::update(double elapsedMs) {
    timesum += elapsedMs;
    // The phase changes before the move, so a frame that starts a jump already travels in the new
    // direction. At most one phase ends per call.
    if (timesum >= timegap) {
        nextStatus();
    }
    if (status == FrogStatus::Jump || status == FrogStatus::Show) {
        const Point next = engine->getNextPos(x, y, arrow, speed * elapsedMs);
        x = next.x;
        y = next.y;
        // The slide in skips the edge rule, since the creature is still coming in over the edge
        // then.
        if (status == FrogStatus::Jump) {
            moveEdge();
        }
        if (eng::Sprite* sprite = image_.get()) {
            sprite->x = static_cast<float>(x);
            sprite->y = static_cast<float>(y);
        }
    }
    // isAlive is tested first and cleared before the effect, so a catch takes effect once.
    if (isAlive && engine->checkSnake(x, y, size)) {
        isAlive = false;
        effectCollide();
    }
}

void Frog::nextStatus() {
    switch (status) {
        case FrogStatus::Show:
        case FrogStatus::Jump:
            // With count 2, Show leads to two jumps (1, 0, then -1 ends the burst). After Doing
            // the same 2 gives three, because no Show phase uses one up.
            --count;
            if (eng::Sprite* sprite = image_.get()) {
                sprite->setFrame(1);
            }
            setStatus(count >= 0 ? FrogStatus::Ready : FrogStatus::Wait);
            break;
        case FrogStatus::Ready: setStatus(FrogStatus::Jump); break;
        case FrogStatus::Wait: setStatus(FrogStatus::Doing); break;
        case FrogStatus::Doing: setStatus(FrogStatus::Ready); break;
    }
}

void Frog::setStatus(FrogStatus next) {
    status = next;
    timesum = 0;
    eng::Random& random = eng::rt().random();
    switch (next) {
        case FrogStatus::Show:
            timegap = 500;
            count = random.range(1, 3);
            if (eng::Sprite* sprite = image_.get()) {
                sprite->setFrame(2);
            }
            break;
        case FrogStatus::Ready: timegap = 100; break;
        case FrogStatus::Jump:
            timegap = 300;
            // getJumpArrow still reads the old arrow to rule out turning back; the result then
            // holds for the whole jump.
            arrow = getJumpArrow();
            if (eng::Sprite* sprite = image_.get()) {
                sprite->play();
            }
            engine->sound("frog");
            break;
        case FrogStatus::Wait: timegap = random.range(200, 450); break;
        case FrogStatus::Doing:
            timegap = 50;
            count = random.range(1, 3);
            break;
    }
}

bool Frog::isNear() const {
    const Point snake = engine->getSnakePos();
    return std::abs(snake.x - x) <= dist && std::abs(snake.y - y) <= dist;
}

// Codes are 1 right, 2 down, 3 left and 4 up, with y growing downward. At most one direction per
// axis is forbidden.
void Frog::forbidEdges() {
    const auto& field = engine->pos.map;
    if (x >= field.right) {
        allowed(1) = false;
    } else if (x <= field.left) {
        allowed(3) = false;
    }
    if (y >= field.bottom) {
        allowed(2) = false;
    } else if (y <= field.top) {
        allowed(4) = false;
    }
}

// Only ever sets entries to true, so the caller clears the table first. With size 16, dx 20 and dy
// -10, just code 1 is allowed.
void Frog::allowToward() {
    const Point snake = engine->getSnakePos();
    const double dx = snake.x - x;
    const double dy = snake.y - y;
    if (dx > size) {
        allowed(1) = true;
    } else if (dx < -size) {
        allowed(3) = true;
    }
    if (dy > size) {
        allowed(2) = true;
    } else if (dy < -size) {
        allowed(4) = true;
    }
}

int Frog::pickArrow() {
    std::vector<int> codes;
    for (int code = 1; code <= 4; ++code) {
        if (allowed(code)) {
            codes.push_back(code);
        }
    }
    if (codes.empty()) {
        return 0;
    }
    return codes[static_cast<std::size_t>(eng::rt().random().range(1, static_cast<int>(codes.size())) - 1)];
}

int Frog::getJumpArrow() {
    setAll(true);
    // arrow + 2 is the opposite direction and can reach 6, so it is brought back to 1 to 4 before
    // it indexes the table.
    allowed(engine->getNormalArrow(arrow + 2)) = false;
    forbidEdges();
    if (isNear()) {
        const Point snake = engine->getSnakePos();
        const double dx = snake.x - x;
        const double dy = snake.y - y;
        // An axis counts only beyond two sizes. With size 16, dx 40 and dy 10, right is forbidden
        // while up and down both stay open.
        if (dx > 2 * size) {
            allowed(1) = false;
        } else if (dx < -2 * size) {
            allowed(3) = false;
        }
        if (dy > 2 * size) {
            allowed(2) = false;
        } else if (dy < -2 * size) {
            allowed(4) = false;
        }
    }
    if (const int code = pickArrow()) {
        return code;
    }
    // Cornered: anything but the edges, straight back and toward the snake included.
    setAll(true);
    forbidEdges();
    const int code = pickArrow();
    // forbidEdges leaves at least two directions open here, so keeping the old arrow is only a
    // guard.
    return code ? code : arrow;
}

void Frog::moveEdge() {
    if (engine->isCollideMap(x, y, size)) {
        const Point back = engine->getCollideMapPos(x, y, size, arrow);
        x = back.x;
        y = back.y;
    }
}

void Frog::clearSelf() {
    if (eng::Sprite* sprite = image_.get()) {
        sprite->removeSelf();
    }
}

nlohmann::json Frog::dumpState() const {
    return {{"name", name}, {"x", x}, {"y", y}, {"arrow", arrow}, {"status", toString(status)}, {"count", count},
            {"isAlive", isAlive}};
}

}  // namespace game::units
