#pragma once

#include "Classes/Units/Frog.h"

namespace game::units {

// A slower creature with a burst of three jumps at first, which hops toward a nearby snake and kills
// it when caught outside power mode.
class Toad : public Frog {
public:
    void init(const Args& args) override;

protected:
    int getJumpArrow() override;
    void effectCollide() override;
};

}  // namespace game::units
