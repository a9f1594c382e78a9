#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Data/LayoutShapes.h"
#include "Classes/Games/GameStatus.h"
#include "Classes/Games/Point.h"
#include "Classes/Units/Unit.h"
#include "engine/Group.h"

namespace game::units {
class Snake;
}

namespace game::games {

class GameManager;

// Owns every moving thing of a game: the snake first, then the creatures, which come on four spawn
// timers. Offers the units the shared geometry: entry points, catches, the field's edge, rocks.
class UnitManager {
public:
    struct Positions {
        LayoutRect map;                 // the play field inset by half a unit on every side
        std::array<double, 4> start{};  // entry lines: left, top, right, bottom, half a unit outside
    };

    explicit UnitManager(GameManager* engine);
    ~UnitManager();

    void startPlay();
    void readyPlay();
    void update(double elapsedMs);
    void setStatus(GameStatus status);
    void endPlay();

    // Creates a creature of the given kind ("frog", "toad", "poison", "arrow") at its edge.
    void addFrog(const std::string& name);
    int getStartArrow(const std::string& name);
    Point getStartPoint(int arrow);

    bool checkSnake(double x, double y, double r);
    Point getSnakePos() const;
    bool isCollideMap(double x, double y, double r) const;
    Point getCollideMapPos(double x, double y, double r, int arrow) const;
    // 1-based position in the tile manager's rock list of the last rock overlapping the square, or -1.
    int isCollideRocks(double x, double y, double r) const;
    Point getCollideRockPos(double x, double y, double r, int arrow, int rock) const;
    int getNormalArrow(int code) const;
    Point getNextPos(double x, double y, int code, double step = 1) const;
    // Plays "<name>1" unless it played less than its gap ago or the snake is dying.
    void sound(const std::string& name);

    // The first unit, or null while there is none.
    units::Snake* getSnake() const;
    nlohmann::json dumpUnits() const;
    nlohmann::json dumpTimegaps() const;

    GameManager* engine;
    eng::Group* group;
    std::vector<std::unique_ptr<units::Unit>> units;
    Positions pos;
    std::vector<std::string> timenames{"frog", "toad", "poison", "arrow"};
    std::map<std::string, double> timesums, timegaps;
    std::vector<std::string> soundnames{"bite", "frog"};
    std::map<std::string, double> soundsums, soundgaps{{"bite", 100}, {"frog", 400}};
    int unitid = 0;

private:
    bool isSnakeActive() const;
};

}  // namespace game::games
