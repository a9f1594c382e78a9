/*
 * Checks the geometry of the tile grid and the rules by which rocks are placed on it. Rocks exist
 * twice, as a state of the tiles and as a list in the manager, and several tests compare the two.
 * Connectivity is checked with a separate flood fill, so the manager's own region check is not
 * used to prove itself.
 */
#include <gtest/gtest.h>

#include <queue>
#include <set>

#include "GameFixture.h"

namespace game::test {
namespace {

class TileManagerTest : public GameFixture {
protected:
    // Every cell back to ground, no rocks.
    void clearGrid() {
        // Cells count from 1, with 10 columns and 14 rows. The rock list is cleared separately
        // below, because resetting the tiles leaves it as it is.
        for (int i = 1; i <= 10; ++i) {
            for (int j = 1; j <= 14; ++j) {
                tiles().tile(i, j).startPlay();
            }
        }
        tiles().rocks.clear();
    }
    // Whether the ground cells form one region, found by a flood of our own.
    bool groundConnected() {
        std::set<std::pair<int, int>> ground;
        for (int i = 1; i <= 10; ++i) {
            for (int j = 1; j <= 14; ++j) {
                if (!tiles().tile(i, j).isRock()) {
                    ground.insert({i, j});
                }
            }
        }
        // Starts from any ground cell, so there must be at least one; with at most 10 rocks on 140
        // cells there is.
        std::set<std::pair<int, int>> reached{*ground.begin()};
        std::queue<std::pair<int, int>> open;
        open.push(*ground.begin());
        while (!open.empty()) {
            auto [i, j] = open.front();
            open.pop();
            for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                std::pair next{i + di, j + dj};
                // Cells outside the grid are not in the ground set, so no bounds check is needed.
                // insert() reports true only the first time, so a cell is queued once and the loop
                // ends.
                if (ground.count(next) && reached.insert(next).second) {
                    open.push(next);
                }
            }
        }
        // Only ground cells are ever reached, so equal sizes mean equal sets.
        return reached.size() == ground.size();
    }
};

// A centre lies half a tile inside its cell: for column 10 that is 9.5 * 64 = 608, for row 14 it
// is -128 + 13.5 * 64 = 736. The w of a tile is half its width.
TEST_F(TileManagerTest, TheGridCoversThePhoneField) {
    EXPECT_DOUBLE_EQ(tiles().size, 64);
    EXPECT_EQ(tiles().getPosOfTile(1, 1), (Point{32, -96}));
    EXPECT_EQ(tiles().getPosOfTile(10, 14), (Point{608, 736}));
    const units::Tile& corner = tiles().tile(1, 1);
    EXPECT_DOUBLE_EQ(corner.x0, 0);
    EXPECT_DOUBLE_EQ(corner.y0, -128);
    EXPECT_DOUBLE_EQ(corner.w, 32);
    EXPECT_FLOAT_EQ(corner.image()->xScale, 2);
}

TEST_F(TileManagerTest, RocksAreNeverOnTheCentreAndNeverSplitTheGround) {
    std::set<std::size_t> counts;
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
        // Reseeding for each layout lets a failure be repeated from the seed in its message.
        app.rt->random().seed(seed);
        tiles().startPlay();
        const auto& rocks = tiles().rocks;
        counts.insert(rocks.size());
        ASSERT_LE(rocks.size(), 10u);
        for (const auto& [i, j] : rocks) {
            ASSERT_FALSE(tiles().isCenter(i, j)) << "seed " << seed;
            ASSERT_TRUE(tiles().tile(i, j).isRock());
            ASSERT_EQ(tiles().tile(i, j).image()->sequence(), "rock");
        }
        ASSERT_TRUE(groundConnected()) << "seed " << seed;
    }
    // Both extremes must turn up among the 400 layouts, so the checks above also cover an empty
    // and a full rock list.
    EXPECT_TRUE(counts.count(0));
    EXPECT_TRUE(counts.count(10));
}

// The corner (1, 1) has only the neighbours (2, 1) and (1, 2). With a rock on the first, one on
// the second would cut it off, while (3, 3) closes nothing.
TEST_F(TileManagerTest, ACandidateThatWouldEncloseACornerCellIsRefused) {
    clearGrid();
    tiles().insertRock(2, 1);
    EXPECT_FALSE(tiles().checkRegion(1, 2));
    EXPECT_TRUE(tiles().checkRegion(3, 3));
    tiles().insertRock(9, 14);
    tiles().insertRock(10, 12);
    EXPECT_FALSE(tiles().checkRegion(10, 13)) << "the corner cell (10, 14) would be shut in";
    // checkRegion() only answers the question; it leaves no rock behind.
    EXPECT_FALSE(tiles().tile(1, 2).isRock());
}

// A square at x 345 with half-size 25 begins at 320, exactly the tile's right edge, and does not
// collide; at 344.9 it reaches in by 0.1. Vertically 231 + 25 = 256 only touches the top edge, and
// 232 overlaps by 1.
TEST_F(TileManagerTest, TileCollisionCountsOverlapButNotTouching) {
    const units::Tile& t = tiles().tile(5, 7);  // x 256..320, y 256..320
    EXPECT_FALSE(t.isCollided(345, 300, 25));
    EXPECT_TRUE(t.isCollided(344.9, 300, 25));
    EXPECT_FALSE(t.isCollided(300, 231, 25));
    EXPECT_TRUE(t.isCollided(300, 232, 25));
}

TEST_F(TileManagerTest, HidingEmptiesTheRockListButKeepsTheImages) {
    clearGrid();
    tiles().insertRock(1, 1);
    tiles().hidePlay();
    EXPECT_TRUE(tiles().rocks.empty());
    EXPECT_EQ(tiles().tile(1, 1).image()->sequence(), "rock");
    // The next start turns every tile back to ground first: only the new rocks remain.
    tiles().startPlay();
    // Counted from the tiles themselves: a rock left over from before would make this larger than
    // the list.
    std::size_t rockTiles = 0;
    for (int i = 1; i <= 10; ++i) {
        for (int j = 1; j <= 14; ++j) {
            rockTiles += tiles().tile(i, j).isRock() ? 1 : 0;
        }
    }
    EXPECT_EQ(rockTiles, tiles().rocks.size());
}

}  // namespace
}  // namespace game::test
