/*
 * Builds the grid of tiles and scatters rocks over it while keeping the free ground in one piece.
 * startPlay restarts the tiles and makes a random number of attempts; in each, addRock draws a
 * cell, checkRegion flood-fills the ground around it, and insertRock changes the tile and records
 * the cell. The tiles' isNear flags are the fill's visited marks and are reset at the start of
 * each check.
 */
#include "Classes/Games/TileManager.h"

#include <algorithm>

#include "Classes/Data/Services.h"
#include "Classes/Games/GameManager.h"

namespace game::games {

TileManager::TileManager(GameManager* engine) : engine(engine), size(services::metaManager().tileSize) {
    tiles_.reserve(static_cast<std::size_t>(countX * countY));
    for (int i = 1; i <= countX; ++i) {
        for (int j = 1; j <= countY; ++j) {
            tiles_.emplace_back(this, i, j);
        }
    }
}

// Cells are stored column by column: (2, 3) is at 1 * 14 + 2 = 16. The caller keeps i within 1 to
// 10 and j within 1 to 14.
units::Tile& TileManager::tile(int i, int j) {
    return tiles_[static_cast<std::size_t>((i - 1) * countY + (j - 1))];
}

const units::Tile& TileManager::tile(int i, int j) const {
    return tiles_[static_cast<std::size_t>((i - 1) * countY + (j - 1))];
}

void TileManager::startPlay() {
    for (units::Tile& t : tiles_) {
        t.startPlay();
    }
    rocks.clear();
    const int attempts = eng::rt().random().range(0, 10);
    for (int n = 0; n < attempts; ++n) {
        addRock();
    }
}

void TileManager::hidePlay() { rocks.clear(); }

// The grid's middle, between columns 5 and 6 and rows 7 and 8, lies at (320, 320). With a size of
// 40, tile (1, 1) is centred at (140, 60).
Point TileManager::getPosOfTile(int i, int j) const {
    return {320 + (i - 5.5) * size, 320 + (j - 7.5) * size};
}

bool TileManager::isCenter(int i, int j) const {
    return std::find(center.begin(), center.end(), Cell{i, j}) != center.end();
}

int TileManager::getTileStatus(int i, int j) const {
    // Tested before tile() is called, because the flood fill steps off the grid: left of column 1
    // is i = 0.
    if (i < 1 || i > countX || j < 1 || j > countY) {
        return -1;
    }
    const units::Tile& t = tile(i, j);
    return (t.index == -1 && !t.isNear) ? 0 : -1;
}

void TileManager::addRock() {
    eng::Random& random = eng::rt().random();
    int i = random.range(1, countX);
    int j = random.range(1, countY);
    while (tile(i, j).isRock() || isCenter(i, j)) {
        i = random.range(1, countX);
        j = random.range(1, countY);
    }
    // A refused candidate costs the attempt: there is no second draw for it.
    if (checkRegion(i, j)) {
        insertRock(i, j);
    }
}

bool TileManager::getStartPos(Cell& start) const {
    for (int i = 1; i <= countX; ++i) {
        for (int j = 1; j <= countY; ++j) {
            if (getTileStatus(i, j) == 0) {
                start = {i, j};
                return true;
            }
        }
    }
    return false;
}

// Marks the candidate as visited so that the fill treats it as blocked, then spreads from the
// first free ground cell, ring by ring, through the four neighbours. Ground still unmarked at the
// end is cut off, and the candidate is refused.
bool TileManager::checkRegion(int i, int j) {
    for (units::Tile& t : tiles_) {
        t.isNear = false;
    }
    nextPos.clear();
    tile(i, j).isNear = true;
    Cell start;
    if (getStartPos(start)) {
        tile(start.first, start.second).isNear = true;
        std::vector<Cell> current{start};
        while (!current.empty()) {
            nextPos.clear();
            for (const Cell& cell : current) {
                for (int code = 1; code <= 4; ++code) {
                    const Point next = engine->getNextPos(cell.first, cell.second, code, 1);
                    const int ni = static_cast<int>(next.x);
                    const int nj = static_cast<int>(next.y);
                    if (getTileStatus(ni, nj) == 0) {
                        // Marked when queued, not when expanded, so a cell with two neighbours in
                        // the ring enters only once.
                        tile(ni, nj).isNear = true;
                        nextPos.emplace_back(ni, nj);
                    }
                }
            }
            current = nextPos;
        }
    }
    return std::none_of(tiles_.begin(), tiles_.end(), [](const units::Tile& t) { return t.index == -1 && !t.isNear; });
}

void TileManager::insertRock(int i, int j) {
    tile(i, j).setIndex(1);
    rocks.emplace_back(i, j);
}

nlohmann::json TileManager::dumpRocks() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Cell& cell : rocks) {
        list.push_back({cell.first, cell.second});
    }
    return list;
}

}  // namespace game::games
