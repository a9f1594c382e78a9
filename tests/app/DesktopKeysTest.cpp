/*
 * Checks that the window's key names map to game keys, with several names for one key where arrows
 * and letters steer alike, and that other names give no key.
 */
#include <gtest/gtest.h>

#include "input/DesktopKeys.h"

namespace {

using game::Key;

TEST(DesktopKeys, ArrowsAndWasdSteerEscapeAndPPauseReturnsConfirm) {
    const std::pair<const char*, Key> cases[] = {
        {"Right", Key::Right}, {"D", Key::Right}, {"Down", Key::Down},     {"S", Key::Down},
        {"Left", Key::Left},   {"A", Key::Left},  {"Up", Key::Up},         {"W", Key::Up},
        {"Escape", Key::Pause}, {"P", Key::Pause}, {"Return", Key::Enter}, {"Keypad Enter", Key::Enter},
        {"Space", Key::Space}, {"Y", Key::Y},     {"N", Key::N},
    };
    for (const auto& [name, key] : cases) {
        ASSERT_TRUE(desktopKey(name)) << name;
        EXPECT_EQ(*desktopKey(name), key) << name;
    }
    // An unmapped name yields an empty optional. The match is case-sensitive, so Left steers and
    // left does not.
    EXPECT_FALSE(desktopKey("Q"));
    EXPECT_FALSE(desktopKey("left"));  // names as the window spells them
    EXPECT_FALSE(desktopKey(""));
}

}  // namespace
