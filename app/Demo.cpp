/*
 * Fills the runtime with fixed shapes and texts, then registers listeners that animate the square
 * and report input. The listeners run after this function has returned, so they capture copies of
 * Refs, not the local references, and test each Ref before use. System events and touches write to
 * the same text line, which therefore shows whichever came last.
 */
#include "Demo.h"

#include <string>

#include "engine/Runtime.h"

void buildDemo(eng::Runtime& runtime) {
    const eng::DeviceInfo& screen = runtime.device().info();

    eng::Rect& backdrop = runtime.newRect(nullptr, 320, 320, screen.visibleWidth, screen.visibleHeight);
    backdrop.fill = eng::Color::rgb255(24, 60, 40);

    // Taking 4 off each dimension leaves room for the 2-wide stroke on both sides. The transparent
    // fill keeps the backdrop visible inside the frame.
    eng::Rect& safe = runtime.newRect(nullptr, 320, 320, screen.safeWidth - 4, screen.safeHeight - 4);
    safe.fill = {0, 0, 0, 0};
    safe.stroke = eng::Color::rgb255(250, 200, 60);
    safe.strokeWidth = 2;

    eng::Rect& canvas = runtime.newRoundedRect(nullptr, 320, 320, 600, 600, 24);
    canvas.fill = eng::Color::rgb255(40, 110, 70);
    canvas.stroke = eng::Color::rgb255(240, 240, 220);
    canvas.strokeWidth = 4;

    eng::Rect& spinner = runtime.newRoundedRect(nullptr, 320, 400, 120, 120, 12);
    spinner.fill = eng::Color::rgb255(220, 80, 60);
    spinner.hasBrightness = true;

    eng::TextStyle title;
    title.text = "Snake Snacks";
    title.fontSize = 56;
    title.embossed = true;
    title.fill = eng::Color::rgb255(250, 220, 90);
    title.highlight = {1, 1, 1, 1};
    title.shadow = {0, 0, 0, 1};
    runtime.newText(nullptr, title, 320, 150);

    eng::TextStyle korean;
    korean.text = "스네이크 스낵 — 뱀이 개구리를 먹어요";
    korean.fontSize = 28;
    korean.wrapWidth = 360;
    runtime.newText(nullptr, korean, 320, 240);

    // A corner radius of 20, half the side of 40, makes the square a circle.
    eng::Rect& dot = runtime.newRoundedRect(nullptr, 320, 560, 40, 40, 20);
    dot.fill = eng::Color::rgb255(90, 170, 250);

    eng::TextStyle status;
    status.text = "touch the screen";
    status.fontSize = 22;
    eng::Text& events = runtime.newText(nullptr, status, 320, 600);

    // Times are taken relative to this moment, so the square starts at rotation 0.
    const double start = runtime.now();
    eng::Ref<eng::Rect> spin = spinner.refAs<eng::Rect>();
    runtime.addFrameListener([spin, start] {
        if (eng::Rect* r = spin.get()) {
            const double t = eng::rt().now() - start;
            // Worked out from the elapsed milliseconds, not added up frame by frame, so the speed
            // does not depend on the frame rate: 1000 ms give 90 degrees, 4000 ms give 360.
            r->rotation = static_cast<float>(t * 0.09);  // a turn every 4 s
            // Whole seconds decide: 1500 ms give 1, which is odd, so 0.4; 2500 ms give 2, so 0.
            r->intensity = static_cast<long>(t / 1000) % 2 == 1 ? 0.4f : 0.0f;  // lit every other second
        }
    });
    eng::Ref<eng::Rect> follower = dot.refAs<eng::Rect>();
    // The last touch phase and system event, for checking the window's input by eye.
    eng::Ref<eng::Text> log = events.refAs<eng::Text>();
    runtime.events().addSystemListener([log](eng::SystemEvent event) {
        if (eng::Text* t = log.get()) t->setText(std::string("system: ") + eng::toString(event));
    });
    // The listener sits on the backdrop, not on the dot, so the dot can move to a touch that began
    // away from it.
    backdrop.setTouchListener([follower, log](const eng::TouchEvent& event) {
        if (eng::Text* t = log.get()) t->setText(std::string("touch: ") + eng::toString(event.phase));
        if (eng::Rect* d = follower.get()) {
            d->x = static_cast<float>(event.x);
            d->y = static_cast<float>(event.y);
            // The dot turns half transparent when the touch ends or is cancelled, and the next
            // touch makes it opaque again.
            d->alpha = event.phase == eng::TouchPhase::Ended || event.phase == eng::TouchPhase::Cancelled ? 0.5f : 1;
        }
        return true;
    });
}
