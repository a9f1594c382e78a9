#pragma once

#include <array>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Classes/Units/FrogStatus.h"
#include "Classes/Units/Unit.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace game::games {
class UnitManager;
}

namespace game::units {

// The base creature: enters from an edge, then hops about in bursts of short jumps, away from a
// nearby snake, never straight back and never into the edge. Toad and Poison replace its jump
// choice, edge rule and catch effect.
class Frog : public Unit {
public:
    struct Args {
        games::UnitManager* engine = nullptr;
        int unitid = 0;
        double x = 0, y = 0;
        int arrow = 1;
        std::string name = "frog";
    };

    // Constructs a creature of kind T, then runs its `init`, whose base steps call T's operations.
    template <class T>
    static std::unique_ptr<T> build(const Args& args) {
        auto creature = std::make_unique<T>();
        creature->init(args);
        return creature;
    }

    ~Frog() override;

    virtual void init(const Args& args);
    void update(double elapsedMs) override;
    void clearSelf() override;
    void prefetch() const override { image_.prefetch(); }
    void setStatus(FrogStatus next);

    nlohmann::json dumpState() const;
    eng::Sprite* image() const { return image_.get(); }

    games::UnitManager* engine = nullptr;
    std::string name;
    int unitid = 0;
    double x = 0, y = 0;
    double size = 0;
    int arrow = 1;
    std::array<bool, 4> arrows{};  // by direction code 1 to 4
    double speed = 0;
    double dist = 0;
    FrogStatus status = FrogStatus::Show;
    double timesum = 0, timegap = 0;
    int count = 0;

protected:
    // The direction of the next jump.
    virtual int getJumpArrow();
    // Applied after every step of a jump.
    virtual void moveEdge();
    // What a catch does beyond the point the unit manager gives.
    virtual void effectCollide() {}

    bool isNear() const;
    bool& allowed(int code) { return arrows[static_cast<std::size_t>(code - 1)]; }
    void setAll(bool value) { arrows.fill(value); }
    // Forbids the directions into an edge the creature stands on.
    void forbidEdges();
    // Allows the directions toward the snake's head, when it is off the centre by more than `size`.
    void allowToward();
    // One of the allowed directions, each equally likely; 0 when none is allowed.
    int pickArrow();

private:
    void nextStatus();

    eng::Ref<eng::Sprite> image_;
};

}  // namespace game::units
