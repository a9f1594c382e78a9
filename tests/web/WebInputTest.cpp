#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "headless/HeadlessBackend.h"
#include "web/WebInput.h"

namespace {

using Phase = eng::web::WebInput::Phase;

// A 1080 x 2160 pixel phone: 1.6875 pixels per canvas unit, the canvas starting 540 pixels down.
class WebInputTest : public ::testing::Test {
protected:
    WebInputTest()
        : runtime(backend, {std::filesystem::temp_directory_path(), std::filesystem::temp_directory_path(), {}}),
          letterbox(eng::Letterbox::fit(1080, 2160)),
          input(letterbox) {
        // A small target in the middle of a full-screen backdrop, each logging what reaches it.
        eng::Rect& backdrop = runtime.newRect(nullptr, 320, 320, 640, 1280);
        backdrop.setTouchListener([this](const eng::TouchEvent& e) { return log("backdrop", e); });
        eng::Rect& button = runtime.newRect(nullptr, 320, 320, 100, 100);
        button.setTouchListener([this](const eng::TouchEvent& e) { return log("button", e); });
        runtime.events().addSystemListener([this](eng::SystemEvent e) { system.push_back(eng::toString(e)); });
    }

    bool log(const std::string& who, const eng::TouchEvent& e) {
        touches.push_back(who + " " + eng::toString(e.phase));
        lastX = e.x;
        lastY = e.y;
        return true;
    }
    // Device pixels of a canvas point.
    void at(Phase phase, double cx, double cy) {
        double px = 0, py = 0;
        letterbox.toPixels(cx, cy, px, py);
        input.pointer(phase, px, py);
    }

    eng::headless::HeadlessBackend backend;
    eng::Runtime runtime;
    eng::Letterbox letterbox;
    eng::web::WebInput input;
    std::vector<std::string> touches, system;
    double lastX = 0, lastY = 0;
};

TEST_F(WebInputTest, DropsEverythingUntilTheGameIsAttached) {
    at(Phase::Down, 320, 320);
    at(Phase::Up, 320, 320);
    input.visibility(false);
    EXPECT_TRUE(touches.empty());
    EXPECT_TRUE(system.empty());
}

TEST_F(WebInputTest, DevicePixelsBecomeCanvasUnits) {
    input.attach(runtime.touch(), runtime.events());
    input.pointer(Phase::Down, 540, 1080);  // the middle of the screen is the middle of the canvas
    EXPECT_DOUBLE_EQ(lastX, 320);
    EXPECT_DOUBLE_EQ(lastY, 320);
    input.pointer(Phase::Up, 0, 0);  // the top-left corner lies above the canvas on a tall phone
    EXPECT_DOUBLE_EQ(lastX, 0);
    EXPECT_DOUBLE_EQ(lastY, -320);
}

TEST_F(WebInputTest, TheObjectTouchedFirstKeepsTheTouchUntilRelease) {
    input.attach(runtime.touch(), runtime.events());
    at(Phase::Down, 320, 320);
    at(Phase::Move, 600, -300);   // far off the button
    at(Phase::Move, -50, 2000);   // and off the screen: the page keeps the pointer captured
    at(Phase::Up, -50, 2000);
    EXPECT_EQ(touches, (std::vector<std::string>{"button began", "button moved", "button moved", "button ended"}));
    EXPECT_DOUBLE_EQ(lastY, 2000);
}

TEST_F(WebInputTest, ACancelledPointerCancelsTheTouch) {
    input.attach(runtime.touch(), runtime.events());
    at(Phase::Down, 100, 100);
    at(Phase::Cancel, 0, 0);
    at(Phase::Move, 100, 100);  // nothing follows a cancelled touch
    EXPECT_EQ(touches, (std::vector<std::string>{"backdrop began", "backdrop cancelled"}));
}

TEST_F(WebInputTest, HidingThePageCancelsTheTouchAndSuspendsOnce) {
    input.attach(runtime.touch(), runtime.events());
    at(Phase::Down, 320, 320);
    input.visibility(false);
    input.visibility(false);
    at(Phase::Down, 320, 320);  // a touch of a hidden page starts nothing
    input.visibility(true);
    input.visibility(true);
    at(Phase::Down, 100, 100);
    EXPECT_EQ(touches, (std::vector<std::string>{"button began", "button cancelled", "backdrop began"}));
    EXPECT_EQ(system, (std::vector<std::string>{"suspend", "resume"}));
}

}  // namespace
