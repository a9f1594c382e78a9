#pragma once

namespace game::units {

// A creature's phases: sliding in, standing before a jump, jumping, pausing between bursts, and the
// short stand that starts a new burst.
enum class FrogStatus { Show, Ready, Jump, Wait, Doing };

// "show", "ready", "jump", "wait", "doing"
const char* toString(FrogStatus status);

}  // namespace game::units
