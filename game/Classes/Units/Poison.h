#pragma once

#include "Classes/Units/Toad.h"

namespace game::units {

// The two poison creatures, "poison" and "arrow": fly straight on from their edge, turn toward a
// nearby snake but never back, leave past the far side, and send a flying heart to the heart meter
// when caught.
class Poison : public Toad {
public:
    void init(const Args& args) override;

    int arrow0 = 0;  // the direction it entered in

protected:
    int getJumpArrow() override;
    void moveEdge() override;
    void effectCollide() override;
};

}  // namespace game::units
