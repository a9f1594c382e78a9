/*
 * Builds a fixed screen of shapes, a logo and texts around the point (320, 320), then brings it to
 * life with three listeners. A frame listener animates the logo from the time since the build,
 * while system events and touches both write into the last text, so the newest of either replaces
 * the one before.
 */
#include "WebDemo.h"

#include <string>

#include "engine/Runtime.h"

void buildWebDemo(eng::Runtime& runtime) {
    const eng::DeviceInfo& screen = runtime.device().info();
    eng::Rect& backdrop = runtime.newRect(nullptr, 320, 320, screen.visibleWidth, screen.visibleHeight);
    backdrop.fill = eng::Color::rgb255(24, 60, 40);

    // The rectangle ends 2 units inside the safe area on each side, which leaves room for its
    // stroke of 2.
    eng::Rect& safe = runtime.newRect(nullptr, 320, 320, screen.safeWidth - 4, screen.safeHeight - 4);
    safe.fill = {0, 0, 0, 0};
    safe.stroke = eng::Color::rgb255(250, 200, 60);
    safe.strokeWidth = 2;

    eng::Rect& canvas = runtime.newRoundedRect(nullptr, 320, 320, 600, 600, 24);
    canvas.fill = eng::Color::rgb255(40, 110, 70);
    canvas.stroke = eng::Color::rgb255(240, 240, 220);
    canvas.strokeWidth = 4;

    eng::Image& logo = runtime.newImage(nullptr, "Res/Logo/logo.png", 320, 420);
    logo.xScale = logo.yScale = 0.2f;
    // Switched on once here; the frame listener then changes only the intensity.
    logo.hasBrightness = true;

    eng::TextStyle title;
    title.text = "Snake Snacks";
    title.fontSize = 56;
    title.embossed = true;
    title.fill = eng::Color::rgb255(250, 220, 90);
    runtime.newText(nullptr, title, 320, 150);

    eng::TextStyle korean;
    korean.text = "스네이크 스낵 — 뱀이 개구리를 먹어요";
    korean.fontSize = 28;
    korean.wrapWidth = 360;
    runtime.newText(nullptr, korean, 320, 240);

    eng::TextStyle status;
    status.text = "touch the screen";
    status.fontSize = 22;
    eng::Text& events = runtime.newText(nullptr, status, 320, 600);

    const double start = runtime.now();
    // The listeners capture refs and test them on each call, so once the object is gone they do
    // nothing.
    eng::Ref<eng::Image> spin = logo.refAs<eng::Image>();
    runtime.addFrameListener([spin, start] {
        if (eng::Image* image = spin.get()) {
            // Milliseconds since the build. At 1500 the rotation is 135 and the whole second, 1,
            // is odd, so the intensity is 0.4; at 2500 the rotation is 225 and the intensity 0.
            const double t = eng::rt().now() - start;
            image->rotation = static_cast<float>(t * 0.09);                            // a turn every 4 s
            image->intensity = static_cast<long>(t / 1000) % 2 == 1 ? 0.4f : 0.0f;  // lit every other second
        }
    });
    eng::Ref<eng::Text> log = events.refAs<eng::Text>();
    runtime.events().addSystemListener([log](eng::SystemEvent event) {
        if (eng::Text* t = log.get()) t->setText(std::string("system: ") + eng::toString(event));
    });
    // The backdrop has the size of the visible area and is the only object here given a touch
    // listener.
    backdrop.setTouchListener([log](const eng::TouchEvent& event) {
        if (eng::Text* t = log.get()) t->setText(std::string("touch: ") + eng::toString(event.phase));
        return true;
    });
}
