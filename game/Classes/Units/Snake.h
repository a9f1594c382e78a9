#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Games/Point.h"
#include "Classes/Units/Body.h"
#include "Classes/Units/BodyTimer.h"
#include "Classes/Units/SnakeMode.h"
#include "Classes/Units/Trace.h"
#include "Classes/Units/Unit.h"
#include "engine/Group.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace game::games {
class UnitManager;
}

namespace game::units {

// The player's unit: a head moving at constant speed in one of four directions, held back by the
// field's edge and by rocks, followed by its body along the path it has taken.
class Snake : public Unit {
public:
    static constexpr const char* tag = "snakeTag";

    // Builds the head at the canvas centre heading up, in mode "alive", with no body yet.
    explicit Snake(games::UnitManager* engine);
    ~Snake() override;

    void update(double elapsedMs) override;
    void clearSelf() override;
    Snake* asSnake() override { return this; }

    void setArrow(int code);
    // +1 turns clockwise on the screen, -1 counter-clockwise.
    void turnArrow(int step);
    void setSpeedLevel(int level);
    bool isCollided(double px, double py, double r) const;
    void effectCatch();
    void addTimer();
    // true: the death sequence; false: power mode.
    void setDead(bool dead);
    // Documented as `continue`: the revival after a paid continue.
    void continueSnake();
    double getIntensity(int index) const;

    // The body (path stretches, segments).
    void addMark();
    void addTail();
    Point getLastPos() const;
    Point getBodyPos() const { return getLastPos(); }

    void setMode(SnakeMode next);

    eng::Sprite* image() const { return image_.get(); }
    double normalScale() const { return size / 16; }
    nlohmann::json dumpState() const;

    games::UnitManager* engine;
    eng::Group* group;
    double x = 0, y = 0;
    double size = 0;
    int arrow = 4;
    double speed = 0;
    int button = 3;
    SnakeMode mode = SnakeMode::Alive;
    double timesum = 0, timegap = 0;
    int count = 0, countgap = 0;
    int skin = 1;

    double length = 0;
    std::deque<Trace> traces;  // newest first
    std::vector<std::unique_ptr<Body>> marks;  // nearest the head first
    std::vector<BodyTimer> timers;              // oldest first

private:
    void move(double elapsedMs);
    void showHead();
    void updateTraces();
    void placeMarks();
    void advanceMode(double elapsedMs);
    void runTick();
    void effectHeadup();
    void effectDead();
    void spark();

    eng::Ref<eng::Sprite> image_;
};

}  // namespace game::units
