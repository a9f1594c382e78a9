#pragma once

namespace game::units {

// The snake's modes: normal play, power mode (toads cannot kill it) and the death sequence.
enum class SnakeMode { Alive, Power, Headup, Dead, Gap, End };

// "alive", "power", "headup", "dead", "gap", "end"
const char* toString(SnakeMode mode);

}  // namespace game::units
