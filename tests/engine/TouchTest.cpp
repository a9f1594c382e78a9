/*
 * Feeds touches into the runtime by hand and checks who receives them. A began phase picks the
 * topmost visible listener under the point, and that object then owns the touch: later phases go
 * to it wherever the finger is, until the touch ends, is cancelled or the owner is removed. The
 * tests read this from a log that the listeners write, so its order shows both who was called and
 * when. An exception thrown by a listener goes to the error listeners instead of the caller.
 */
#include <stdexcept>

#include "EngineFixture.h"

using namespace eng;

namespace {

// A square that listens and logs the phases it receives, as "<name> <phase>".
Rect& listener(Runtime& rt, Group* parent, const std::string& name, std::vector<std::string>& log, float x = 100,
               float size = 100) {
    // x and y give the centre: with the defaults the square spans 50 to 150 on both axes.
    Rect& r = rt.newRect(parent, x, 100, size, size);
    // The name is copied because the listener outlives this call; the log is held by reference and
    // must still exist whenever a touch is injected.
    r.setTouchListener([&log, name](const TouchEvent& e) {
        log.push_back(name + " " + toString(e.phase));
        return true;
    });
    return r;
}

}  // namespace

TEST_F(EngineTest, BeganGoesToTheTopmostVisibleListenerContainingThePoint) {
    std::vector<std::string> log;
    Touch& touch = runtime.touch();
    listener(runtime, nullptr, "backdrop", log, 320, 640);
    Group& g = runtime.newGroup(nullptr);
    Rect& button = listener(runtime, &g, "button", log);
    runtime.newRect(nullptr, 100, 100, 100, 100);  // on top, but it does not listen: no obstacle

    EXPECT_TRUE(touch.inject(TouchPhase::Began, 100, 100));
    touch.inject(TouchPhase::Ended, 100, 100);
    button.isVisible = false;
    touch.inject(TouchPhase::Began, 100, 100);
    touch.inject(TouchPhase::Ended, 100, 100);
    button.isVisible = true;
    g.isVisible = false;  // a hidden ancestor hides it too
    touch.inject(TouchPhase::Began, 100, 100);
    touch.inject(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"button began", "button ended", "backdrop began", "backdrop ended",
                                             "backdrop began", "backdrop ended"}));
    EXPECT_FALSE(touch.inject(TouchPhase::Began, 1000, 1000));  // nobody there
}

TEST_F(EngineTest, ATouchKeepsReachingTheObjectItBeganOnWhereverItGoes) {
    std::vector<std::string> log;
    Touch& touch = runtime.touch();
    listener(runtime, nullptr, "left", log, 100);
    listener(runtime, nullptr, "right", log, 300);
    TouchEvent last;
    // Replaces the first square's listener with one that also keeps the last event, for the
    // coordinates checked at the end.
    runtime.stage().children()[0]->setTouchListener([&](const TouchEvent& e) {
        log.push_back(std::string("left ") + toString(e.phase));
        last = e;
        return true;
    });
    touch.inject(TouchPhase::Began, 100, 100);
    touch.inject(TouchPhase::Moved, 300, 100);    // over the other square
    touch.inject(TouchPhase::Moved, -500, 2000);  // over the letterbox bars, off the window
    touch.inject(TouchPhase::Ended, 300, 100);
    touch.inject(TouchPhase::Moved, 300, 100);  // no touch any more: goes nowhere
    EXPECT_EQ(log, (std::vector<std::string>{"left began", "left moved", "left moved", "left ended"}));
    EXPECT_EQ(last.xStart, 100);
    EXPECT_EQ(last.x, 300);
}

TEST_F(EngineTest, ALostTouchEndsAsCancelledAndANewBeganCancelsTheOldOne) {
    std::vector<std::string> log;
    Touch& touch = runtime.touch();
    listener(runtime, nullptr, "a", log);
    touch.inject(TouchPhase::Began, 100, 100);
    touch.cancelActive();
    EXPECT_FALSE(touch.isActive());
    touch.inject(TouchPhase::Began, 100, 100);
    // No Ended came in between, so the old touch is closed with a cancelled phase before the new
    // began is delivered.
    touch.inject(TouchPhase::Began, 100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"a began", "a cancelled", "a began", "a cancelled", "a began"}));
}

TEST_F(EngineTest, ATouchOwnerRemovedMidTouchIsForgottenSafely) {
    std::vector<std::string> log;
    Touch& touch = runtime.touch();
    Rect& r = runtime.newRect(nullptr, 100, 100, 100, 100);
    r.setTouchListener([&](const TouchEvent& e) {
        log.push_back(toString(e.phase));
        if (e.phase == TouchPhase::Moved) r.removeSelf();  // removes itself from inside its own listener
        return true;
    });
    touch.inject(TouchPhase::Began, 100, 100);
    touch.inject(TouchPhase::Moved, 100, 100);
    // The owner is gone and nothing else listens at this point, so the touch goes nowhere and
    // inject returns false.
    EXPECT_FALSE(touch.inject(TouchPhase::Ended, 100, 100));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "moved"}));
}

TEST_F(EngineTest, ATouchListenersExceptionReachesTheErrorListeners) {
    std::vector<std::string> errors;
    runtime.events().addErrorListener([&](const std::string& m) { errors.push_back(m); });
    Rect& r = runtime.newRect(nullptr, 100, 100, 100, 100);
    int calls = 0;
    // The return type is spelled out since a body that only throws would be deduced as void.
    r.setTouchListener([&](const TouchEvent&) -> bool {
        ++calls;
        throw std::runtime_error("touch failed");
    });
    runtime.touch().inject(TouchPhase::Began, 100, 100);
    runtime.touch().inject(TouchPhase::Ended, 100, 100);
    // The first exception does not end the touch: Ended still reaches the same listener.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(errors, (std::vector<std::string>{"touch failed", "touch failed"}));
}
