/*
 * Checks how the runtime calls its listeners: what happens when one throws, when the set changes
 * during a call, and in which order a frame does its work. Listeners write into local logs and
 * counters, and the tests then compare these after single frames or direct dispatches. Frames run
 * on a virtual clock, so tween values and times can be compared exactly.
 */
#include <stdexcept>

#include "EngineFixture.h"

using namespace eng;

TEST_F(EngineTest, AnExceptionInAFrameListenerReachesTheErrorListenersAndTheLoopGoesOn) {
    std::vector<std::string> errors;
    runtime.events().addErrorListener([&](const std::string& m) { errors.push_back(m); });
    int after = 0;
    runtime.addFrameListener([] { throw std::runtime_error("frame failed"); });
    runtime.addFrameListener([&] { ++after; });
    step(16);
    step(16);
    // The second listener ran in both frames, so the throwing one neither ends its frame nor gets
    // dropped.
    EXPECT_EQ(after, 2);
    EXPECT_EQ(errors, (std::vector<std::string>{"frame failed", "frame failed"}));
}

TEST_F(EngineTest, AnErrorListenerThatThrowsDoesNotRecurse) {
    int heard = 0;
    runtime.events().addErrorListener([&](const std::string&) {
        ++heard;
        throw std::runtime_error("listener failed too");
    });
    runtime.events().addErrorListener([&](const std::string&) {
        ++heard;
        runtime.events().reportError("reported from inside");  // logged, not delivered again
    });
    // An int is thrown, not a std::exception, so guard has to catch that too. Both error listeners
    // hear it once, even though the first throws and the second reports again.
    runtime.events().guard([] { throw 42; });
    EXPECT_EQ(heard, 2);
}

TEST_F(EngineTest, SystemEventsReachEveryListenerByName) {
    std::vector<std::string> got;
    Events& events = runtime.events();
    const auto first = events.addSystemListener([&](SystemEvent e) { got.push_back(std::string("1 ") + toString(e)); });
    events.addSystemListener([&](SystemEvent e) {
        got.push_back(std::string("2 ") + toString(e));
        // The first listener has already had "suspend" by now, so its removal shows from "resume"
        // on.
        events.remove(first);  // removal during a dispatch
    });
    events.dispatchSystem(*systemEventFromString("suspend"));
    events.dispatchSystem(SystemEvent::Resume);
    EXPECT_EQ(got, (std::vector<std::string>{"1 suspend", "2 suspend", "2 resume"}));
    // An unknown name gives an empty result, which is why the known one above may be dereferenced.
    EXPECT_FALSE(systemEventFromString("pause"));
}

TEST_F(EngineTest, FrameListenersMayBeAddedAndRemovedWhileTheyRun) {
    std::vector<std::string> log;
    // Declared before the listener and captured by reference, since the id is known only once
    // addFrameListener has returned.
    Runtime::FrameListenerId self = 0;
    self = runtime.addFrameListener([&] {
        log.push_back("once");
        runtime.removeFrameListener(self);
        runtime.addFrameListener([&] { log.push_back("added"); });
    });
    step(16);
    step(16);
    // A listener added during a frame waits for the next one; had it run at once, "added" would be
    // logged twice.
    EXPECT_EQ(log, (std::vector<std::string>{"once", "added"}));
}

TEST_F(EngineTest, AFrameAdvancesTweensAndSpritesBeforeTheFrameListeners) {
    Rect& r = runtime.newRect(nullptr, 0, 0, 1, 1);
    tweens.to(r, {.x = 100.f}, {.time = 100});
    float seen = -1;
    runtime.addFrameListener([&] { seen = r.x; });
    step(50);
    // Half of the 100 ms tween from 0 to 100 has passed. The listener would have seen 0 if it ran
    // before the tweens.
    EXPECT_FLOAT_EQ(seen, 50);
    EXPECT_EQ(runtime.now(), 50);
    EXPECT_EQ(runtime.frameCount(), 1u);
}

TEST_F(EngineTest, RuntimeIsCurrentWhileItLives) {
    EXPECT_TRUE(Runtime::exists());
    EXPECT_EQ(&rt(), &runtime);
    {
        headless::HeadlessBackend other;
        Runtime inner(other, {bundle.path(), documents.path(), {}});
        EXPECT_EQ(&rt(), &inner);
    }
    // The inner runtime has been destroyed at the end of its block, and the outer one is current
    // again.
    EXPECT_EQ(&rt(), &runtime);
}
