#pragma once

#include "engine/Events.h"
#include "engine/Letterbox.h"
#include "engine/Touch.h"

namespace eng::web {

// What the page reports, turned into the engine's input: the one pointer the page follows (the page
// keeps it captured until it is released) as the single touch in canvas units, and the page being
// hidden or shown as suspend and resume. Plain C++, so its rules can be checked off the browser.
class WebInput {
public:
    enum class Phase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

    explicit WebInput(const Letterbox& letterbox) : letterbox_(letterbox) {}

    // From now on input reaches these; before, it is dropped (the game is not running yet).
    void attach(Touch& touch, Events& events);
    // A pointer event at device pixels.
    void pointer(Phase phase, double pixelX, double pixelY);
    // The page became hidden or visible; a hidden page loses its touch.
    void visibility(bool visible);
    bool suspended() const { return suspended_; }

private:
    const Letterbox& letterbox_;
    Touch* touch_ = nullptr;
    Events* events_ = nullptr;
    bool suspended_ = false;
};

}  // namespace eng::web
