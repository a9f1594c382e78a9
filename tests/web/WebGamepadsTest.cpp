#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "web/WebGamepads.h"

namespace {

using eng::GamepadState;
using Report = std::pair<int, std::optional<GamepadState>>;

// The page's list frame after frame: a controller reported when it changes, and gone when it drops out.
TEST(WebGamepads, ReportsChangesAndControllersThatDropOut) {
    eng::web::WebGamepads pads;
    std::vector<Report> reports;
    pads.setListener([&](int pad, const std::optional<GamepadState>& state) { reports.emplace_back(pad, state); });
    const double first[] = {0, 1, 0.5, -0.25, 2, 64, 0, 0};
    pads.update(first, 2);
    pads.update(first, 2);  // the same again: nothing
    const double second[] = {2, 0, 0, 0};
    pads.update(second, 1);
    pads.update(nullptr, 0);
    EXPECT_EQ(reports, (std::vector<Report>{{0, GamepadState{GamepadState::A, 0.5, -0.25}},
                                            {2, GamepadState{GamepadState::Right, 0, 0}},
                                            {2, GamepadState{}},
                                            {0, std::nullopt},
                                            {2, std::nullopt}}));
}

// What the page hands over is taken only as far as it makes sense: no index, a repeated one, bits the
// game has no button for.
TEST(WebGamepads, NonsenseFromThePageIsLeftOut) {
    eng::web::WebGamepads pads;
    std::vector<Report> reports;
    pads.setListener([&](int pad, const std::optional<GamepadState>& state) { reports.emplace_back(pad, state); });
    const double blocks[] = {NAN, 1, 0, 0, -1, 1, 0, 0, 3, 1.0 + 256, 0, 0, 3, 2, 0, 0};
    pads.update(blocks, 4);
    EXPECT_EQ(reports, (std::vector<Report>{{3, GamepadState{GamepadState::A, 0, 0}}}));
}

}  // namespace
