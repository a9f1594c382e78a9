// The sender's back-off on a clock of the test's own: the waits double up to the cap, half of each at
// random, whatever the machine's load.
#include "BackOff.h"

#include <gtest/gtest.h>

#include <algorithm>

using eng::BackOff;
using std::chrono::milliseconds;

namespace {

TEST(BackOffTest, WaitsDoubleUpToTheCapWithAtMostHalfOfEachAtRandom) {
    BackOff backOff(milliseconds(20), milliseconds(200), 7);
    auto now = BackOff::Clock::time_point{} + std::chrono::hours(1);
    for (const long delay : {20, 40, 80, 160, 200, 200, 200}) {
        SCOPED_TRACE(delay);
        const auto next = backOff.failed(now);
        EXPECT_EQ(backOff.delay(), milliseconds(delay));
        EXPECT_GE(next - now, milliseconds(delay / 2));
        EXPECT_LE(next - now, milliseconds(delay));
        now = next + milliseconds(3);  // the failed request took its time
    }
    backOff.succeeded();
    backOff.failed(now);
    EXPECT_EQ(backOff.delay(), milliseconds(20)) << "a success starts it over";

    // Days of failures at minutes apart never overflow the doubling.
    BackOff longRun(milliseconds(5000), milliseconds(300000), 1);
    for (int i = 0; i < 500; ++i) longRun.failed(now);
    EXPECT_EQ(longRun.delay(), milliseconds(300000));
}

TEST(BackOffTest, PlayersFailingTogetherComeBackSpreadOut) {
    const auto now = BackOff::Clock::time_point{};
    std::vector<long> waits;
    for (std::uint64_t seed = 1; seed <= 50; ++seed) {
        BackOff backOff(milliseconds(1000), milliseconds(60000), seed);
        waits.push_back(static_cast<long>(std::chrono::duration_cast<milliseconds>(backOff.failed(now) - now).count()));
    }
    const auto [least, most] = std::minmax_element(waits.begin(), waits.end());
    EXPECT_LT(*least, 600);
    EXPECT_GT(*most, 900);
}

}  // namespace
