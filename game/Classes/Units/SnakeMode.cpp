/*
 * Turns a snake mode into the lowercase word used in state dumps, with "alive" for a value outside
 * the enum.
 */
#include "Classes/Units/SnakeMode.h"

namespace game::units {

const char* toString(SnakeMode mode) {
    switch (mode) {
        case SnakeMode::Alive: return "alive";
        case SnakeMode::Power: return "power";
        case SnakeMode::Headup: return "headup";
        case SnakeMode::Dead: return "dead";
        case SnakeMode::Gap: return "gap";
        case SnakeMode::End: return "end";
    }
    return "alive";
}

}  // namespace game::units
