#include "Classes/Units/BodyTimer.h"

#include "Classes/Units/Snake.h"

namespace game::units {

void BodyTimer::update(double elapsedMs) {
    timesum += elapsedMs;
    if (timesum < timegap) {
        return;
    }
    // The excess is kept, but one frame never takes more than one step.
    timesum -= timegap;
    ++index;
    if (index <= static_cast<int>(engine->marks.size())) {
        engine->marks[static_cast<std::size_t>(index - 1)]->effectBody();
    } else {
        isAlive = false;
        engine->addMark();
    }
}

}  // namespace game::units
