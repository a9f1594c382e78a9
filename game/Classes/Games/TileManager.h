#pragma once

#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Games/Point.h"
#include "Classes/Units/Tile.h"

namespace game::games {

class GameManager;

// The 10 x 14 grid of tiles over the play field: new ground images and 0 to 10 rocks at every visit,
// never on the four centre cells and never cutting the ground into separate pieces.
class TileManager {
public:
    using Cell = std::pair<int, int>;  // (i, j), 1-based column and row

    explicit TileManager(GameManager* engine);

    void startPlay();
    void hidePlay();

    Point getPosOfTile(int i, int j) const;
    bool isCenter(int i, int j) const;
    // 0 for a cell inside the grid that is ground and not yet marked; -1 otherwise.
    int getTileStatus(int i, int j) const;

    // One attempt: draws a candidate and makes it a rock when the ground stays connected.
    void addRock();
    // Whether the ground stays one region with the candidate blocked.
    bool checkRegion(int i, int j);
    void insertRock(int i, int j);

    units::Tile& tile(int i, int j);
    const units::Tile& tile(int i, int j) const;
    nlohmann::json dumpRocks() const;

    GameManager* engine;
    int countX = 10;
    int countY = 14;
    double size = 0;
    std::vector<Cell> center{{5, 7}, {5, 8}, {6, 7}, {6, 8}};
    std::vector<Cell> rocks;
    std::vector<Cell> nextPos;

private:
    bool getStartPos(Cell& start) const;

    std::vector<units::Tile> tiles_;  // column by column
};

}  // namespace game::games
