#include "Steering.h"

namespace e2e {

std::string Steering::nextMove(const nlohmann::json& game) {
    const nlohmann::json& snake = game["snake"];
    if (game["status"] != "doing" || (snake["mode"] != "alive" && snake["mode"] != "power")) return "";
    const double x = snake["x"], y = snake["y"];
    double bestDistance = INFINITY, dx = 0, dy = 0;
    for (const nlohmann::json& unit : game["units"]) {
        if (unit["isAlive"] == false) continue;  // caught or gone, removed on the next frame
        const double ex = unit["x"].get<double>() - x, ey = unit["y"].get<double>() - y;
        const double weight = unit["name"] == "toad" ? toadWeight_ : 1;
        if (weight * std::hypot(ex, ey) < bestDistance) {
            bestDistance = weight * std::hypot(ex, ey);
            dx = ex;
            dy = ey;
        }
    }
    const bool stuck = std::abs(x - lastX_) < 1 && std::abs(y - lastY_) < 1;
    lastX_ = x;
    lastY_ = y;
    bool horizontal = std::abs(dx) >= std::abs(dy);
    if (stuck) horizontal = !horizontal;
    const std::string lean = horizontal ? (dx >= 0 ? "400 600" : "240 600") : (dy >= 0 ? "320 680" : "320 520");
    // Long strides while the way is long, short ones close by.
    const char* stride = bestDistance < 150 ? "100" : bestDistance < 400 ? "300" : "800";
    return "touch began 320 600\nframes 1\ntouch moved " + lean + "\nframes 1\ntouch ended " + lean + "\nwait " +
           stride + "\n";
}

}  // namespace e2e
