/*
 * Runs the units of a game: spawns creatures on timers, updates and removes units, and answers
 * their questions about the snake, the field's edge and the rocks. readyPlay puts the snake at the
 * front of the list, where getSnake looks for it, and addFrog appends creatures behind it. Each
 * update moves the units, drops the dead ones, then advances the spawn and sound timers. Direction
 * codes 1 to 4 mean right, down, left and up throughout, and a creature enters from the edge
 * opposite to its direction.
 */
#include "Classes/Games/UnitManager.h"

#include <cmath>

#include "Classes/Data/Services.h"
#include "Classes/GameUIs/ScoreBoard.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/TileManager.h"
#include "Classes/Games/UIManager.h"
#include "Classes/Units/Frog.h"
#include "Classes/Units/Poison.h"
#include "Classes/Units/Snake.h"
#include "Classes/Units/Toad.h"

namespace game::games {

namespace {

// How far ahead of the unit being updated the next units are fetched into the cache, and how much of
// each: a creature's fields fill its first three cache lines.
constexpr std::size_t kPrefetchAhead = 8;
// Three lines of 64 bytes, the step used by the prefetch loop in update.
constexpr std::size_t kPrefetchBytes = 192;

// Spawn timing of one kind in milliseconds: the gap startPlay sets, and the range addFrog draws
// each later gap from.
struct SpawnRule {
    double first;
    int nextLow, nextHigh;
};

SpawnRule spawnRule(const std::string& name) {
    if (name == "toad") {
        return {15000, 10000, 35000};
    }
    if (name == "poison") {
        return {10000, 8000, 12000};
    }
    if (name == "arrow") {
        return {7000, 5000, 10000};
    }
    return {3000, 2000, 4000};
}

}  // namespace

UnitManager::UnitManager(GameManager* engine) : engine(engine), group(&engine->tileGroup) {
    const MetaManager& meta = services::metaManager();
    const LayoutRect& field = meta.pos.map;
    // Half a unit, the distance from the field's edge to both sets of lines. With a unit size of
    // 40 and field.left at 100, pos.map.left is 120 and the left entry line is 80, so a creature
    // starts just outside the field.
    const double h = meta.unitSize * 0.5;
    pos.map = {field.x, field.y, field.width, field.height, field.left + h, field.top + h, field.right - h,
               field.bottom - h};
    pos.start = {field.left - h, field.top - h, field.right + h, field.bottom + h};
    for (const std::string& name : soundnames) {
        soundsums[name] = 0;
    }
    // Fills the timer maps at once, so that dumpTimegaps, which reads them with at(), finds each
    // name even before the first visit.
    startPlay();
}

UnitManager::~UnitManager() { endPlay(); }

void UnitManager::startPlay() {
    for (const std::string& name : timenames) {
        timesums[name] = 0;
        timegaps[name] = spawnRule(name).first;
    }
}

void UnitManager::readyPlay() {
    auto snake = std::make_unique<units::Snake>(this);
    // Stays valid after the move below, which hands over only the owning pointer and leaves the
    // snake at its address.
    units::Snake& ref = *snake;
    units.insert(units.begin(), std::move(snake));
    for (int i = 0; i < 5; ++i) {
        ref.addMark();
    }
}

void UnitManager::update(double elapsedMs) {
    // Last to first, so the snake moves last: creatures test the head where it was last frame.
    // A gone unit is cleared and destroyed where it stands and the list is closed up once afterwards:
    // erasing each from the middle would cost a pass over the list per unit on a crowded field.
    bool removed = false;
    for (std::size_t i = units.size(); i-- > 0;) {
        // A unit's update may change the list, so the index is checked again on each turn. Units
        // appended meanwhile lie behind i and wait for the next frame.
        if (i >= units.size() || !units[i]) {
            continue;
        }
        // Each unit lives in a heap block of its own: on a crowded field nearly every one is a cache
        // miss, so the units a few places further on are fetched while this one updates.
        // The unit's own images are asked for a little later, once the unit itself has arrived.
        if (i >= kPrefetchAhead && units[i - kPrefetchAhead]) {
            const auto* ahead = reinterpret_cast<const char*>(units[i - kPrefetchAhead].get());
            for (std::size_t line = 0; line < kPrefetchBytes; line += 64) {
                __builtin_prefetch(ahead + line);
            }
        }
        if (i >= kPrefetchAhead / 2 && units[i - kPrefetchAhead / 2]) {
            units[i - kPrefetchAhead / 2]->prefetch();
        }
        // A unit that dies during its own update is still held until the next pass, so it is not
        // destroyed while its own code is running.
        if (units[i]->isAlive) {
            units[i]->update(elapsedMs);
        } else {
            units[i]->clearSelf();
            units[i].reset();
            removed = true;
        }
    }
    if (removed) {
        // Keeps the order of the remaining units, which getSnake relies on.
        std::erase(units, nullptr);
    }
    // With no creature left, a frog comes at once. addFrog draws a new frog gap but leaves the
    // time summed so far: with 2500 ms summed and a new gap of 2000, the timer below adds a second
    // frog in the same frame.
    if (units.size() <= 1) {
        addFrog("frog");
    }
    for (const std::string& name : timenames) {
        timesums[name] += elapsedMs;
        if (timesums[name] >= timegaps[name]) {
            addFrog(name);
            // Time beyond the gap is dropped, not carried over, so a kind spawns at most once per
            // frame here.
            timesums[name] = 0;
        }
    }
    for (const std::string& name : soundnames) {
        // Capped at the gap, which is all that sound() needs to know to allow the next play.
        soundsums[name] = std::min(soundsums[name] + elapsedMs, soundgaps[name]);
    }
}

void UnitManager::setStatus(GameStatus status) {
    if (status == GameStatus::Continue) {
        if (units::Snake* snake = getSnake()) {
            snake->continueSnake();
        }
    }
}

void UnitManager::endPlay() {
    // Goes from the back, so the snake is cleared last. Each unit leaves the list before clearSelf
    // runs and is destroyed at the end of its turn.
    while (!units.empty()) {
        std::unique_ptr<units::Unit> unit = std::move(units.back());
        units.pop_back();
        unit->clearSelf();
    }
}

void UnitManager::addFrog(const std::string& name) {
    // Not reset by startPlay, so ids go on rising from one visit to the next.
    ++unitid;
    const int arrow = getStartArrow(name);
    const Point at = getStartPoint(arrow);
    const units::Frog::Args args{this, unitid, at.x, at.y, arrow, name};
    std::unique_ptr<units::Unit> creature;
    if (name == "toad") {
        creature = units::Frog::build<units::Toad>(args);
    } else if (name == "poison" || name == "arrow") {
        // Both kinds share one class and are told apart by the name passed in args.
        creature = units::Frog::build<units::Poison>(args);
    } else {
        creature = units::Frog::build<units::Frog>(args);
    }
    const SpawnRule rule = spawnRule(name);
    timegaps[name] = eng::rt().random().range(rule.nextLow, rule.nextHigh);
    units.push_back(std::move(creature));
}

int UnitManager::getStartArrow(const std::string& name) {
    // Drawn even for the kinds that ignore it; moving it below their returns would change how many
    // values they take from the shared generator.
    int r = eng::rt().random().range(1, 4);
    const Point snake = getSnakePos();
    const double cx = pos.map.x;
    const double cy = pos.map.y;
    if (name == "poison") {
        return 3;
    }
    if (name == "arrow") {
        // A snake in the upper half gets the creature from the bottom edge, otherwise from the
        // top.
        return snake.y < cy ? 4 : 2;
    }
    // Frogs and toads enter at an edge of the half away from the snake.
    if (r == 1 && snake.x < cx) {
        r = 3;
    } else if (r == 3 && snake.x > cx) {
        r = 1;
    } else if (r == 2 && snake.y < cy) {
        r = 4;
    } else if (r == 4 && snake.y > cy) {
        r = 2;
    }
    return r;
}

Point UnitManager::getStartPoint(int arrow) {
    eng::Random& random = eng::rt().random();
    Point p;
    // Rounded inwards so that the whole numbers drawn stay within the inset field: 20.5 to 619.5
    // gives 21 to 619. Both coordinates are drawn, then the one across the entry edge is replaced.
    p.x = random.range(static_cast<int>(std::ceil(pos.map.left)), static_cast<int>(std::floor(pos.map.right)));
    p.y = random.range(static_cast<int>(std::ceil(pos.map.top)), static_cast<int>(std::floor(pos.map.bottom)));
    switch (arrow) {
        case 1: p.x = pos.start[0]; break;
        case 2: p.y = pos.start[1]; break;
        case 3: p.x = pos.start[2]; break;
        case 4: p.y = pos.start[3]; break;
        default: break;
    }
    return p;
}

bool UnitManager::isSnakeActive() const {
    const units::Snake* snake = getSnake();
    return snake && (snake->mode == units::SnakeMode::Alive || snake->mode == units::SnakeMode::Power);
}

// A true result has already scored the point and extended the snake's effects, so a caller that
// asks again for the same creature while it still touches the snake scores again. A snake in any
// mode but Alive or Power catches nothing.
bool UnitManager::checkSnake(double x, double y, double r) {
    units::Snake* snake = getSnake();
    const bool active = snake && (snake->mode == units::SnakeMode::Alive || snake->mode == units::SnakeMode::Power);
    if (!active || !snake->isCollided(x, y, r)) {
        return false;
    }
    sound("bite");
    snake->effectCatch();
    snake->addTimer();
    engine->uiManager->scoreBoard->addScore(1);
    return true;
}

Point UnitManager::getSnakePos() const {
    const units::Snake* snake = getSnake();
    if (!snake) {
        const MetaManager& meta = services::metaManager();
        return {meta.x0, meta.y0};
    }
    return {snake->x, snake->y};
}

// Touching the edge exactly is not a collision, so a position given by getCollideMapPos no longer
// collides with the edge it was moved back from.
bool UnitManager::isCollideMap(double x, double y, double r) const {
    const LayoutRect& field = services::metaManager().pos.map;
    return x - r < field.left || x + r > field.right || y - r < field.top || y + r > field.bottom;
}

// Moves back only along the direction of travel: heading right (1) with field.right = 600 and r =
// 20 gives x = 580, and y is kept.
Point UnitManager::getCollideMapPos(double x, double y, double r, int arrow) const {
    const LayoutRect& field = services::metaManager().pos.map;
    switch (arrow) {
        case 1: x = field.right - r; break;
        case 3: x = field.left + r; break;
        case 2: y = field.bottom - r; break;
        case 4: y = field.top + r; break;
        default: break;
    }
    return {x, y};
}

// The search does not stop at the first hit, so with several overlaps the later rock in the list
// wins.
int UnitManager::isCollideRocks(double x, double y, double r) const {
    const TileManager& tiles = *engine->tileManager;
    int found = -1;
    for (std::size_t k = 0; k < tiles.rocks.size(); ++k) {
        const auto& [i, j] = tiles.rocks[k];
        if (tiles.tile(i, j).isCollided(x, y, r)) {
            found = static_cast<int>(k) + 1;
        }
    }
    return found;
}

// Needs a position returned by isCollideRocks for the same rock list, never its -1. The tile's w
// and h count as half sizes: heading right at a tile with x = 200 and w = 20, r = 15 gives x =
// 165, which puts the unit's right side on the tile's left edge at 180.
Point UnitManager::getCollideRockPos(double x, double y, double r, int arrow, int rock) const {
    const TileManager& tiles = *engine->tileManager;
    const auto& [i, j] = tiles.rocks[static_cast<std::size_t>(rock - 1)];
    const units::Tile& t = tiles.tile(i, j);
    switch (arrow) {
        case 1: x = t.x - t.w - r; break;
        case 2: y = t.y - t.h - r; break;
        case 3: x = t.x + t.w + r; break;
        case 4: y = t.y + t.h + r; break;
        default: break;
    }
    return {x, y};
}

// Folds a code back by one turn at most: 5 becomes 1 and 0 becomes 4. Codes from -3 to 8 end up in
// 1 to 4; 9 would give 5.
int UnitManager::getNormalArrow(int code) const {
    if (code > 4) {
        return code - 4;
    }
    if (code < 1) {
        return code + 4;
    }
    return code;
}

Point UnitManager::getNextPos(double x, double y, int code, double step) const {
    return engine->getNextPos(x, y, code, step);
}

void UnitManager::sound(const std::string& name) {
    // The time since the last play is reset only when the sound really plays. A name with no entry
    // gets a gap of 0 and is held back only by the snake's state.
    double& since = soundsums[name];
    if (since >= soundgaps[name] && isSnakeActive()) {
        since = 0;
        services::soundManager().sound(name + "1");
    }
}

units::Snake* UnitManager::getSnake() const {
    return units.empty() || !units.front() ? nullptr : units.front()->asSnake();
}

nlohmann::json UnitManager::dumpUnits() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& unit : units) {
        // The cast gives null for an empty slot and for a unit that is not a Frog, so both are
        // left out.
        if (const auto* creature = dynamic_cast<const units::Frog*>(unit.get())) {
            list.push_back(creature->dumpState());
        }
    }
    return list;
}

nlohmann::json UnitManager::dumpTimegaps() const {
    nlohmann::json gaps = nlohmann::json::object();
    for (const std::string& name : timenames) {
        gaps[name] = timegaps.at(name);
    }
    return gaps;
}

}  // namespace game::games
