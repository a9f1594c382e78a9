#pragma once

namespace eng {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

const char* toString(TouchPhase phase);  // "began", "moved", "ended", "cancelled"

// One touch event in canvas units. xStart/yStart is where the touch began.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;
    double xStart = 0, yStart = 0;
    DisplayObject* target = nullptr;  // the object that owns this touch
};

}  // namespace eng
