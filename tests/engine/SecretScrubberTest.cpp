#include "engine/SecretScrubber.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::string text;
    std::optional<std::string> key, secret;
    std::string hidden;
};

TEST(SecretScrubber, HidesEveryOccurrenceOnceAndEnds) {
    const std::vector<Case> cases{
        {"key abc and abc", "abc", std::nullopt, "key [hidden] and [hidden]"},
        // Secrets found in the replacement text itself: one pass, nothing found twice.
        {"ended", "d", "e", "[hidden]n[hidden][hidden][hidden]"},
        {"[hidden]", "hidden", "[", "[hidden][hidden]]"},
        // The longer of two secrets starting at one place wins; overlapping ones are hidden once.
        {"xabcx", "ab", "abc", "x[hidden]x"},
        {"aaaa", "aa", std::nullopt, "[hidden][hidden]"},
        {"nothing here", "", std::nullopt, "nothing here"},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::hideSecrets(c.text, {c.key, c.secret}), c.hidden) << c.text;
}

}  // namespace
