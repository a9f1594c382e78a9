#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/Random.h"

using eng::Random;

TEST(RandomTest, TheSameSeedGivesTheSameSequenceOnEveryPlatform) {
    Random a, b;
    a.seed(1234);
    b.seed(1234);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i) {
        first.push_back(a.range(1, 8));
        EXPECT_EQ(first.back(), b.range(1, 8));
    }
    // Pinned values: a change of generator or of the range mapping would change every replay.
    Random pinned;
    pinned.seed(42);
    std::vector<int> got;
    for (int i = 0; i < 8; ++i) got.push_back(pinned.range(1, 100));
    EXPECT_EQ(got, (std::vector<int>{14, 92, 59, 65, 51, 63, 26, 9}));
    EXPECT_EQ(pinned.seedUsed(), 42u);
    Random other;
    other.seed(1235);
    std::vector<int> second;
    for (int i = 0; i < 100; ++i) second.push_back(other.range(1, 8));
    EXPECT_NE(first, second);
}

TEST(RandomTest, TheGeneratorIsSplitMix64) {
    // The published first output of SplitMix64 from state 0, seen through unit()'s top 53 bits.
    Random r;
    r.seed(0);
    EXPECT_EQ(r.unit(), static_cast<double>(0xe220a8397b1dcdafULL >> 11) * 0x1.0p-53);
}

TEST(RandomTest, RangeIncludesBothEndsAndNothingOutside) {
    Random r;
    r.seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
    EXPECT_EQ(r.range(9, 9), 9);
    for (int i = 0; i < 100; ++i) {
        const int v = r.range(INT_MIN, INT_MAX);  // the widest span must not overflow
        (void)v;
        const int neg = r.range(-3, -1);
        ASSERT_TRUE(neg >= -3 && neg <= -1);
        const double u = r.unit();
        ASSERT_TRUE(u >= 0 && u < 1);
    }
}
