#pragma once

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace e2e {

// A player's d-pad moves towards the nearest creature: a step picks the axis with the longer way to
// go, or the other one when the snake has not moved since the step before (a rock, the edge). It only
// reads the state dump it is given, so it steers a headless run and a live window alike.
class Steering {
public:
    // `toadWeight` below 1 goes for toads first (only they end a game); a large one keeps away from them.
    explicit Steering(double toadWeight) : toadWeight_(toadWeight) {}

    // Script lines for the next move from this dump's game; empty once the snake is not playing.
    std::string nextMove(const nlohmann::json& game);

private:
    double toadWeight_;
    double lastX_ = NAN, lastY_ = NAN;
};

}  // namespace e2e
