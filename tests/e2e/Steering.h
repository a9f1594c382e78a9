#pragma once

#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace e2e {

// A player who moves towards the nearest creature: a step picks the axis with the longer way to go,
// or the other one when the snake has not moved since the step before (a rock, the edge). It only
// reads the state dump it is given, so it steers a headless run and a live window alike.
class Steering {
public:
    // One step: the direction to head (1 right, 2 down, 3 left, 4 up) and how long to keep it.
    struct Step {
        int direction = 0;
        int ms = 0;
    };

    // `toadWeight` below 1 goes for toads first (only they end a game); a large one keeps away from them.
    explicit Steering(double toadWeight) : toadWeight_(toadWeight) {}

    // The next step from this dump's game; none once the snake is not playing.
    std::optional<Step> next(const nlohmann::json& game);
    // The next step as d-pad script lines (a swipe too does the same); empty once the snake is not playing.
    std::string nextMove(const nlohmann::json& game);
    // The next step as taps of tap-to-turn mode (a quarter turn each: clockwise on the right half, counter-
    // clockwise on the left); empty once the snake is not playing.
    std::string nextTurn(const nlohmann::json& game);

private:
    double toadWeight_;
    double lastX_ = NAN, lastY_ = NAN;
};

}  // namespace e2e
