#pragma once

namespace game::units {

class Snake;

// A swallow pulse: every 50 ms it reaches the next body segment; past the last one the snake grows.
class BodyTimer {
public:
    explicit BodyTimer(Snake* engine) : engine(engine) {}

    void update(double elapsedMs);

    Snake* engine;
    double timesum = 0;
    double timegap = 50;
    int index = 0;
    bool isAlive = true;
};

}  // namespace game::units
