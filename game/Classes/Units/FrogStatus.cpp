/*
 * Turns a creature's phase into the lowercase word used in state dumps, with "show" for a value
 * outside the enum.
 */
#include "Classes/Units/FrogStatus.h"

namespace game::units {

const char* toString(FrogStatus status) {
    switch (status) {
        case FrogStatus::Show: return "show";
        case FrogStatus::Ready: return "ready";
        case FrogStatus::Jump: return "jump";
        case FrogStatus::Wait: return "wait";
        case FrogStatus::Doing: return "doing";
    }
    return "show";
}

}  // namespace game::units
