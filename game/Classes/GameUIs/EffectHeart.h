#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace game::games {
class UIManager;
}

namespace game::gameuis {

// The heart that flies from a caught poison creature to the heart meter and changes the level there.
class EffectHeart {
public:
    static constexpr double flightMs = 500;

    // Starts the flight at once.
    EffectHeart(games::UIManager* engine, double x, double y, std::string name);
    ~EffectHeart();
    EffectHeart(const EffectHeart&) = delete;
    EffectHeart& operator=(const EffectHeart&) = delete;

    // False once it has landed (or its sprite is gone).
    bool isAlive() const { return !image_.expired(); }
    eng::Sprite* image() const { return image_.get(); }

    games::UIManager* engine;
    std::string name;

private:
    void land();

    eng::Ref<eng::Sprite> image_;
};

}  // namespace game::gameuis
