/*
 * Runs tweens and timers against a clock moved by hand, where step is one frame and run is
 * several. A tween waits out its delay, reads its start value, moves the properties it was given
 * and calls its completion once; cancelling it or removing its target ends it without that call.
 * When two tweens drive one property, the one that started later decides. Other tests cover what
 * completions may do to the tween list while it is being worked through, the repeating blink, and
 * the values of the easing curves.
 */
#include <stdexcept>

#include "EngineFixture.h"

using namespace eng;

TEST_F(EngineTest, TweenMovesAPropertyOverItsTimeAndLandsExactlyOnTarget) {
    Rect& r = runtime.newRect(nullptr, 0, 0, 1, 1);
    int done = 0;
    tweens.to(r, {.x = 100.f}, {.time = 100, .easing = Easing::OutBack, .onComplete = [&] { ++done; }});
    step(50);
    EXPECT_NEAR(r.x, 100 * ease(Easing::OutBack, 0.5), 1e-3);
    // Now 110 ms in, past the end: the value is set to the target itself, so an exact comparison
    // holds even with an overshooting curve.
    step(60);
    EXPECT_EQ(r.x, 100.f);
    EXPECT_EQ(done, 1);
    step(100);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(EngineTest, TweenOnAnObjectRemovedMidFlightEndsWithoutCallingBack) {
    Rect& r = runtime.newRect(nullptr, 0, 0, 1, 1);
    bool called = false;
    tweens.to(r, {.x = 100.f, .alpha = 0.f}, {.time = 100, .onComplete = [&] { called = true; }});
    tweens.to(r, {}, {.time = 100, .onComplete = [&] { called = true; }});  // a timer bound to it
    step(50);
    r.removeSelf();
    run(200);
    EXPECT_FALSE(called);
    EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(EngineTest, DelayedTweenReadsItsStartValueWhenTheDelayEnds) {
    Rect& r = runtime.newRect(nullptr, 0, 0, 1, 1);
    tweens.to(r, {.x = 100.f}, {.time = 100, .delay = 100});
    step(50);
    r.x = 60;  // changed during the delay: the tween must start from here
    step(50);  // delay over
    EXPECT_FLOAT_EQ(r.x, 60);
    step(50);
    // Halfway from 60 to 100 is 80; a start value read at creation, 0, would have given 50.
    EXPECT_FLOAT_EQ(r.x, 80);
}

TEST_F(EngineTest, TheLaterActivatedOfTwoTweensDecidesAProperty) {
    Rect& r = runtime.newRect(nullptr, 0, 0, 1, 1);
    r.alpha = 0;
    int completions = 0;
    auto count = [&] { ++completions; };
    // A button faded in and then, quickly, out: the fade-out decides even though the fade-in ends later.
    tweens.to(r, {.alpha = 1.f}, {.time = 500, .onComplete = count});
    step(100);
    // This one ends at 200 ms while the fade-in runs on until 500 ms. The fade-in must not take
    // the property back, or the button would show again.
    tweens.to(r, {.alpha = 0.f}, {.time = 100, .onComplete = count});
    run(600);
    EXPECT_EQ(r.alpha, 0.f);
    EXPECT_EQ(completions, 2);  // both still complete

    // A two-step pulse: up in 50 ms, then back down over 600 ms, starting when the first ends.
    r.xScale = 1;
    tweens.to(r, {.xScale = 2.f}, {.time = 50});
    // The delay equals the first tween's time, so the start value read here is the full 2 and the
    // scale does not jump.
    tweens.to(r, {.xScale = 1.f}, {.time = 600, .delay = 50, .easing = Easing::InBack});
    step(50);
    EXPECT_FLOAT_EQ(r.xScale, 2);
    run(700);
    EXPECT_EQ(r.xScale, 1.f);
}

TEST_F(EngineTest, TweensWhoseDelaysEndInOneFrameClaimInTheOrderTheirDelaysEnded) {
    Rect& r = runtime.newRect(nullptr, 0, 0, 1, 1);
    tweens.to(r, {.x = 10.f}, {.time = 100, .delay = 30});  // made first, starts last: decides
    tweens.to(r, {.x = 20.f}, {.time = 100, .delay = 20});
    // Frames of 50 ms, so both delays end inside the first one. They are taken as 20 ms, then 30
    // ms, and the later claim sends x to 10.
    run(300, 50);
    EXPECT_EQ(r.x, 10.f);
}

TEST_F(EngineTest, CancelByTagStopsOnlyThatTagWithoutCompletions) {
    Rect& a = runtime.newRect(nullptr, 0, 0, 1, 1);
    Rect& b = runtime.newRect(nullptr, 0, 0, 1, 1);
    std::vector<std::string> done;
    tweens.to(a, {.x = 100.f}, {.time = 100, .tag = "homeTag", .onComplete = [&] { done.push_back("a"); }});
    tweens.after(100, [&] { done.push_back("timer"); }, "homeTag");
    tweens.to(b, {.x = 100.f}, {.time = 100, .tag = "snakeTag", .onComplete = [&] { done.push_back("b"); }});
    step(50);
    tweens.cancel("homeTag");
    run(100);
    EXPECT_EQ(done, std::vector<std::string>{"b"});
    EXPECT_FLOAT_EQ(a.x, 50);
    EXPECT_EQ(b.x, 100.f);
}

TEST_F(EngineTest, ATagCancelledAndStartedAgainBeforeTheNextFrameRunsOnlyTheNewTween) {
    // The pulse down the snake's body: cancel the segment's tag, start it anew, many times a frame.
    Rect& r = runtime.newRect(nullptr, 0, 0, 1, 1);
    std::vector<int> done;
    for (int i = 1; i <= 3; ++i) {
        tweens.cancel("body1Tag");
        tweens.to(r, {.x = 10.f * static_cast<float>(i)}, {.time = 100, .tag = "body1Tag", .onComplete = [&done, i] {
                                                               done.push_back(i);
                                                           }});
    }
    // Cancelling takes effect at once, without waiting for a frame, so the list does not grow with
    // each restart.
    EXPECT_EQ(tweens.size(), 1u);
    run(200);
    EXPECT_EQ(done, std::vector<int>{3});
    EXPECT_EQ(r.x, 30.f);
}

TEST_F(EngineTest, CancelByIdAndByTarget) {
    Rect& a = runtime.newRect(nullptr, 0, 0, 1, 1);
    Rect& b = runtime.newRect(nullptr, 0, 0, 1, 1);
    int done = 0;
    const TweenId id = tweens.to(a, {.x = 1.f}, {.time = 10, .onComplete = [&] { ++done; }});
    tweens.to(b, {.x = 1.f}, {.time = 10, .onComplete = [&] { ++done; }});
    tweens.to(b, {.y = 1.f}, {.time = 10, .onComplete = [&] { ++done; }});
    tweens.cancel(id);
    tweens.cancelTarget(b);
    run(50);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(EngineTest, TimersFireOnceAfterTheirTimeInTheOrderTheyEnd) {
    std::vector<int> order;
    tweens.after(100, [&] { order.push_back(1); });
    tweens.after(90, [&] { order.push_back(2); });
    step(80);
    EXPECT_TRUE(order.empty());
    // The clock is now at 100, so both are due in this frame; the one due at 90 goes first
    // although it was made second.
    step(20);
    EXPECT_EQ(order, (std::vector{2, 1}));
    run(200);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(EngineTest, CompletionsMayCancelRemoveAndStartTweensReentrantly) {
    Rect& a = runtime.newRect(nullptr, 0, 0, 1, 1);
    Rect* b = &runtime.newRect(nullptr, 0, 0, 1, 1);
    std::vector<std::string> log;
    // All three end in the same frame; the first cancels the second and removes the third's target.
    tweens.to(a, {.x = 1.f}, {.time = 10, .onComplete = [&] {
                                  log.push_back("first");
                                  tweens.cancel("second");
                                  b->removeSelf();
                                  tweens.to(a, {.x = 5.f}, {.time = 10, .onComplete = [&] { log.push_back("chained"); }});
                              }});
    tweens.after(10, [&] { log.push_back("second"); }, "second");
    tweens.to(*b, {.y = 1.f}, {.time = 10, .onComplete = [&] { log.push_back("third"); }});
    // All three are due at 10 ms. The first completion takes out the other two while this frame is
    // still handling what has ended, so neither may fire; the chained tween starts now and ends 10
    // ms later.
    step(10);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    run(30);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "chained"}));
    EXPECT_EQ(a.x, 5.f);

    // A completion that cancels everything, itself included, while it runs.
    tweens.after(10, [&] {
        // The next line still uses the captured log, so the running callback must outlive its own
        // removal from the list.
        tweens.cancelAll();
        log.push_back("cleared");
    });
    run(20);
    EXPECT_EQ(log.back(), "cleared");
}

TEST_F(EngineTest, AnExceptionInACompletionReachesTheErrorListenersAndTweensGoOn) {
    std::vector<std::string> errors;
    runtime.events().addErrorListener([&](const std::string& m) { errors.push_back(m); });
    bool later = false;
    // The exception must not leave the frame: the timer due 10 ms later still has to fire.
    tweens.after(10, [] { throw std::runtime_error("boom"); });
    tweens.after(20, [&] { later = true; });
    run(30);
    EXPECT_EQ(errors, std::vector<std::string>{"boom"});
    EXPECT_TRUE(later);
}

TEST_F(EngineTest, BlinkShowsAHiddenObjectWhenItStartsAndThenAlternatesForEver) {
    Rect& prompt = runtime.newRect(nullptr, 0, 0, 1, 1);
    prompt.isVisible = false;
    prompt.alpha = 1;
    // A period of 2000 ms after a delay of 1500 ms. On the clock: visible with alpha 1 at 1500,
    // 0.5 at 2000, 0 at 2500 and 1 again at 3500; the long step to 23500 is ten whole periods and
    // ends at the same alpha.
    tweens.blink(prompt, 2000, 1500, "homeTag");
    step(1400);
    EXPECT_FALSE(prompt.isVisible);
    step(100);
    EXPECT_TRUE(prompt.isVisible);
    EXPECT_FLOAT_EQ(prompt.alpha, 1);
    step(500);
    EXPECT_NEAR(prompt.alpha, 0.5, 1e-6);
    step(500);
    EXPECT_NEAR(prompt.alpha, 0, 1e-6);
    step(1000);
    EXPECT_NEAR(prompt.alpha, 1, 1e-6);
    step(20000);  // ten periods later: still blinking
    EXPECT_NEAR(prompt.alpha, 1, 1e-6);
    step(1000);
    EXPECT_NEAR(prompt.alpha, 0, 1e-6);
    tweens.cancel("homeTag");
    EXPECT_EQ(tweens.size(), 0u);
}

struct EasingCase {
    Easing easing;
    double atHalf;
};

class EasingTest : public ::testing::TestWithParam<EasingCase> {};

TEST_P(EasingTest, StartsAtZeroEndsAtOneAndHasItsShape) {
    const EasingCase c = GetParam();
    // Both ends are compared exactly, since a tween has to land on its target without rounding;
    // only the middle value gets a tolerance. InBack at 0.5 comes to about -0.0877, OutBack to
    // about 1.0877.
    EXPECT_EQ(ease(c.easing, 0), 0);
    EXPECT_EQ(ease(c.easing, 1), 1);
    EXPECT_NEAR(ease(c.easing, 0.5), c.atHalf, 1e-9);
}

// Penner's values at t = 0.5, with the back overshoot s = 1.70158.
INSTANTIATE_TEST_SUITE_P(Penner, EasingTest,
                         ::testing::Values(EasingCase{Easing::Linear, 0.5},
                                           EasingCase{Easing::InBack, 0.25 * (2.70158 * 0.5 - 1.70158)},
                                           EasingCase{Easing::OutBack, 1 + 0.25 * (-0.5 * 2.70158 + 1.70158)},
                                           EasingCase{Easing::InQuint, 1.0 / 32}, EasingCase{Easing::InQuart, 1.0 / 16},
                                           EasingCase{Easing::InQuad, 0.25}, EasingCase{Easing::OutQuad, 0.75},
                                           EasingCase{Easing::InOutQuad, 0.5}));

TEST(EasingShape, BackCurvesOvershootOnTheirSide) {
    EXPECT_LT(ease(Easing::InBack, 0.2), 0);   // dips below the start first
    EXPECT_GT(ease(Easing::OutBack, 0.8), 1);  // passes the end before settling
}

TEST_F(EngineTest, ATweenStartedBetweenFramesCountsFromTheClockThen) {
    Rect& r = runtime.newRect(nullptr, 0, 0, 1, 1);
    step(10);
    backend.advance(40);  // a touch handler runs at 50, before the next frame
    bool done = false;
    tweens.to(r, {.x = 100.f}, {.time = 100, .onComplete = [&] { done = true; }});
    step(50);  // frame at 100
    // 50 of 100 ms have passed since the start at 50. Counted from the last frame, at 10, it would
    // be 90 ms and x would be 90.
    EXPECT_FLOAT_EQ(r.x, 50);
    step(49);
    EXPECT_FALSE(done);
    step(1);
    EXPECT_TRUE(done);
}
