#pragma once

#include <cstdint>
#include <functional>

#include "engine/Events.h"
#include "engine/Letterbox.h"
#include "engine/Touch.h"
#include "sdl/WindowFit.h"

union SDL_Event;

namespace eng::sdl {

// Turns SDL's mouse, finger and window events into the engine's one touch (in canvas units) and its
// system events. The first button or finger down owns the touch until it comes up, wherever it is
// then, also over the bars or outside the window; other fingers are ignored meanwhile.
class SdlInput {
public:
    explicit SdlInput(const Letterbox& canvas) : canvas_(canvas) {}

    // The window's size in window units and where the device picture lies in it.
    void setWindow(int windowWidth, int windowHeight, const WindowFit& fit);
    void toCanvas(double windowX, double windowY, double& canvasX, double& canvasY) const;
    void toWindow(double canvasX, double canvasY, double& windowX, double& windowY) const;

    // Returns true for an event it handled.
    bool handle(const SDL_Event& event, Touch& touch, Events& events);
    // The platform took the touch away (focus lost, window closing): it ends as "cancelled".
    void cancelTouch(Touch& touch);
    bool isSuspended() const { return suspended_; }

    // Told of each touch and system event just before the engine gets it, so a run can be recorded.
    struct Observer {
        std::function<void(TouchPhase phase, double x, double y)> touch;
        std::function<void()> touchCancelled;  // the touch is taken away, where it last was
        std::function<void(SystemEvent event)> system;
    };
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    enum class Source { None, Mouse, Finger };
    void suspend(Touch& touch, Events& events);
    void resume(Events& events);
    void inject(Touch& touch, TouchPhase phase, double x, double y);
    void dispatch(Events& events, SystemEvent event);

    Letterbox canvas_;
    int windowWidth_ = 1, windowHeight_ = 1;
    WindowFit fit_;
    Source source_ = Source::None;
    std::int64_t finger_ = 0;
    bool suspended_ = false;
    Observer observer_;
};

}  // namespace eng::sdl
