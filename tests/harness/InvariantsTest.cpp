#include <gtest/gtest.h>

#include <string>

#include "Classes/Commons/Coin.h"
#include "Classes/Data/Services.h"
#include "TestApp.h"
#include "harness/Invariants.h"

namespace {

using game::test::TestApp;

// The coin ledger knows where coins come from: a counter that moves with no continue bought and no
// reward earned is reported, whichever way it moves.
TEST(InvariantsTest, CoinsThatMoveWithNoContinueAndNoRewardBreakTheLedger) {
    struct Case {
        int delta;
        const char* report;
    };
    for (const Case c : {Case{7, "7 coins came into the saved coins with no reward of that size earned"},
                         Case{-3, "coins fell by 3 with no continue bought"}}) {
        TestApp app;
        app.createServices();
        game::services::coin().addCount(10);
        harness::Invariants invariants(*app.rt);
        invariants.check();
        app.advance(10);
        invariants.check();
        EXPECT_EQ(invariants.violationCount(), 0u) << "quiet frames add up";
        game::services::coin().addCount(c.delta);
        // A rise may come before the board that earned it shows the earning: it is waited for a while.
        for (int frame = 0; frame < 320; ++frame) {
            app.advance(10);
            invariants.check();
        }
        ASSERT_EQ(invariants.violationCount(), 1u) << c.delta;
        EXPECT_NE(invariants.violations()[0].find(c.report), std::string::npos) << invariants.violations()[0];
    }
}

}  // namespace
