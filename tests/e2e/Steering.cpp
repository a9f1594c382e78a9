/*
 * Picks the living unit with the smallest weighted distance and turns the way to it into a
 * direction and a duration. nextMove and nextTurn both get that step from next and write it as
 * script text ending in a wait. next remembers the snake's position, so asking twice about the
 * same dump looks like being stuck and flips the axis.
 */
#include "Steering.h"

namespace e2e {

std::optional<Steering::Step> Steering::next(const nlohmann::json& game) {
    const nlohmann::json& snake = game["snake"];
    if (game["status"] != "doing" || (snake["mode"] != "alive" && snake["mode"] != "power")) return std::nullopt;
    const double x = snake["x"], y = snake["y"];
    double bestDistance = INFINITY, dx = 0, dy = 0;
    for (const nlohmann::json& unit : game["units"]) {
        if (unit["isAlive"] == false) continue;  // caught or gone, removed on the next frame
        const double ex = unit["x"].get<double>() - x, ey = unit["y"].get<double>() - y;
        // The weight scales the stride as well as the choice: with 0.5, a toad 200 away counts as
        // 100 and gets 100 ms instead of 300.
        const double weight = unit["name"] == "toad" ? toadWeight_ : 1;
        if (weight * std::hypot(ex, ey) < bestDistance) {
            bestDistance = weight * std::hypot(ex, ey);
            dx = ex;
            dy = ey;
        }
    }
    // The last position starts as NAN, which makes both comparisons false, so a first step is
    // never stuck.
    const bool stuck = std::abs(x - lastX_) < 1 && std::abs(y - lastY_) < 1;
    lastX_ = x;
    lastY_ = y;
    bool horizontal = std::abs(dx) >= std::abs(dy);
    if (stuck) horizontal = !horizontal;
    // Long strides while the way is long, short ones close by.
    const int ms = bestDistance < 150 ? 100 : bestDistance < 400 ? 300 : 800;
    return Step{horizontal ? (dx >= 0 ? 1 : 3) : (dy >= 0 ? 2 : 4), ms};
}

std::string Steering::nextMove(const nlohmann::json& game) {
    const auto step = next(game);
    if (!step) return "";
    // Indexed by direction 1 to 4, so slot 0 is a filler; each target lies 80 from the touch start
    // at 320 600.
    const char* lean[] = {"", "400 600", "320 680", "240 600", "320 520"};
    const std::string to = lean[step->direction];
    return "touch began 320 600\nframes 1\ntouch moved " + to + "\nframes 1\ntouch ended " + to + "\nwait " +
           std::to_string(step->ms) + "\n";
}

std::string Steering::nextTurn(const nlohmann::json& game) {
    const auto step = next(game);
    if (!step) return "";
    const int arrow = game["snake"]["arrow"];
    // One direction back, wrapping within 1 to 4: right (1) gives 4, up (4) gives 3.
    const int counterClockwise = (arrow + 2) % 4 + 1;
    // Straight on needs no tap; the way back is two quarter turns, one now.
    const std::string tap = step->direction == arrow              ? ""
                            : step->direction == counterClockwise ? "tap 160 600\n"
                                                                  : "tap 480 600\n";
    return tap + "wait " + std::to_string(step->ms) + "\n";
}

}  // namespace e2e
