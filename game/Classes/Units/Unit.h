#pragma once

namespace game::units {

class Snake;

// Something that moves on the play field: the unit manager updates it every frame of play and drops
// it, after `clearSelf`, on the first pass that finds `isAlive` false.
class Unit {
public:
    virtual ~Unit() = default;
    virtual void update(double elapsedMs) = 0;
    // Removes the unit's images.
    virtual void clearSelf() = 0;
    // The snake itself, null for every other unit. Asked by every creature every frame, so it is a
    // plain virtual call rather than a dynamic_cast.
    virtual Snake* asSnake() { return nullptr; }
    // Asks the cache for what the next update will touch beyond the unit itself.
    virtual void prefetch() const {}

    bool isAlive = true;
};

}  // namespace game::units
