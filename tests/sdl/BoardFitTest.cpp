// What a board shows stays on its blue panel, clear of its edges, of its title and of its buttons, on
// every screen the game is tried on and in both languages, measured in the game's own font: the
// headless game measures every text through the window's renderer here.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/Commons/Board.h"
#include "Classes/Commons/Cover.h"
#include "Classes/Data/Services.h"
#include "Classes/GameUIs/PauseBoard.h"
#include "Classes/Homes/ConsentBoard.h"
#include "Classes/Homes/UIManager.h"
#include "GameFixture.h"
#include "HomeFixture.h"
#include "RenderFixture.h"
#include "engine/Letterbox.h"
#include "engine/Text.h"

namespace game::test {
namespace {

// One test parameter: a window in pixels, its insets and the device's language.
struct FitScreen {
    std::string name;
    int width, height;
    eng::Insets insets;
    std::string language;  // the device's: "en-US" or "ko-KR"
};

// gtest finds this by argument-dependent lookup and prints the name in a failure, not the raw
// bytes of the struct.
void PrintTo(const FitScreen& screen, std::ostream* out) { *out << screen.name << " " << screen.language; }

// The presets leave the language blank; each is copied once per language, so 6 presets give 12
// screens.
std::vector<FitScreen> fitScreens() {
    const FitScreen presets[] = {{"phone", 1080, 2160, {}, ""},      {"tallPhone", 1080, 2340, {130, 60, 0, 0}, ""},
                                 {"tablet", 1536, 2048, {}, ""},     {"square", 1000, 1000, {}, ""},
                                 {"landscape", 1920, 1080, {}, ""},  {"tallIPhone", 1170, 2532, {}, ""}};
    std::vector<FitScreen> screens;
    for (const FitScreen& preset : presets) {
        for (const char* language : {"en-US", "ko-KR"}) {
            FitScreen screen = preset;
            screen.language = language;
            screens.push_back(screen);
        }
    }
    return screens;
}

// gtest takes only letters, digits and underscores in a test name, so the language is cut before
// its hyphen: "phone" with "ko-KR" becomes "phoneko".
std::string fitScreenName(const ::testing::TestParamInfo<FitScreen>& info) {
    return info.param.name + info.param.language.substr(0, 2);
}

eng::Letterbox fitBox(const FitScreen& screen) { return eng::Letterbox::fit(screen.width, screen.height, screen.insets); }

// The headless game gets the letterbox's visible size, not the pixels. screen() takes no safe
// size, so that is set afterwards from the same box.
eng::DeviceInfo fitDevice(const FitScreen& screen) {
    const eng::Letterbox box = fitBox(screen);
    // On "android" the short "ko" would give English, so the full tag "ko-KR" is passed on.
    eng::DeviceInfo device = TestApp::screen(static_cast<float>(box.visibleWidth), static_cast<float>(box.visibleHeight),
                                             "android", screen.language);
    device.safeWidth = static_cast<float>(box.safeWidth);
    device.safeHeight = static_cast<float>(box.safeHeight);
    return device;
}

// Every text of the game measured as the window draws it, at this screen's pixel size.
void measureInTheGameFont(TestApp& app, const FitScreen& screen) {
    // The lambda shares ownership, so the window and its renderer outlive this function for as
    // long as the recorder keeps the lambda.
    auto window = std::make_shared<RenderFixture>(screen.width, screen.height);
    app.backend.recorder().measureTextWith([window](const eng::TextStyle& style, float& width, float& height) {
        window->renderer().measureText(style, width, height);
    });
}

struct Box {
    double left, top, right, bottom;
};

// Scaled size placed by its anchor, a fraction of that size: x 320, width 200, xScale 0.5 and
// anchorX 0.5 give 270 to 370. Parents' offsets are not added, so the box compares with the panel
// only for objects whose parents sit unscaled at the origin.
Box boxOf(const eng::DisplayObject& object) {
    const double w = object.width() * object.xScale, h = object.height() * object.yScale;
    const double left = object.x - object.anchorX * w, top = object.y - object.anchorY * h;
    return {left, top, left + w, top + h};
}

// The panel less a quarter of a button on every side: what a player reads as clear of its edge.
class PanelRoom {
public:
    // Reads the MetaManager service, so a fixture must stand first. With a buttonSize of 100 the
    // margin is 25, and a panel from 50 to 590 leaves room from 75 to 565. In `pos`, entry 1 is
    // the button's middle and entry 3 its height: 800 and 100 put the buttons' top at 750.
    explicit PanelRoom(const Board& board) {
        const MetaManager& meta = services::metaManager();
        margin_ = 0.25 * meta.uis.buttonSize;
        const LayoutRect panel = Cover::panel(meta);
        room_ = {panel.left + margin_, panel.top + margin_, panel.right - margin_, panel.bottom - margin_};
        const auto& yes = board.pos.at("yesButton");
        buttonsTop_ = yes[1] - yes[3] / 2;
    }

    void expectInside(const eng::DisplayObject* object, const std::string& what) const {
        // A fatal assertion leaves this helper only; the calling test goes on.
        ASSERT_NE(object, nullptr) << what;
        const Box b = boxOf(*object);
        // An object with no width could pass the four edge checks without showing anything.
        EXPECT_GT(b.right - b.left, 0) << what;
        EXPECT_GE(b.left, room_.left) << what << " runs over the panel's left edge";
        EXPECT_LE(b.right, room_.right) << what << " runs over the panel's right edge";
        EXPECT_GE(b.top, room_.top) << what << " runs over the panel's top";
        EXPECT_LE(b.bottom, room_.bottom) << what << " runs over the panel's bottom";
    }
    void expectAboveTheButtons(const eng::DisplayObject* object, const std::string& what) const {
        ASSERT_NE(object, nullptr) << what;
        EXPECT_LE(boxOf(*object).bottom, buttonsTop_ - margin_) << what << " runs into the tick";
    }
    // Only the width counts for the title: it stands on the panel's top edge, as the design has it.
    void expectAsWideAsThePanelAtMost(const eng::DisplayObject* object, const std::string& what) const {
        ASSERT_NE(object, nullptr) << what;
        const Box b = boxOf(*object);
        EXPECT_GE(b.left, room_.left) << what << " is wider than the panel";
        EXPECT_LE(b.right, room_.right) << what << " is wider than the panel";
    }

private:
    Box room_{};
    double margin_ = 0, buttonsTop_ = 0;
};

class BoardFitGame : public GameFixture, public ::testing::WithParamInterface<FitScreen> {
protected:
    // GetParam() is static, so it can be used before the base classes are built. Measuring is
    // handed to GameFixture's constructor because the tests find the boards already there.
    BoardFitGame() : GameFixture(fitDevice(GetParam()), [](TestApp& app) { measureInTheGameFont(app, GetParam()); }) {}
};

TEST_P(BoardFitGame, ThePauseBoardsTextsStayBetweenItsTitleAndItsButtons) {
    auto& pause = dynamic_cast<gameuis::PauseBoard&>(*ui().boards.pause);
    const PanelRoom room(pause);
    room.expectAsWideAsThePanelAtMost(pause.image("title"), "the title");
    const Box title = boxOf(*pause.image("title"));
    for (const char* suffix : {"text", "before", "after"}) {
        pause.showText(suffix);
        const std::string what = std::string("\"pause") + suffix + "\"";
        room.expectInside(pause.image("text"), what);
        room.expectAboveTheButtons(pause.image("text"), what);
        // Touching the title is allowed; no margin is asked for here, unlike at the buttons.
        EXPECT_GE(boxOf(*pause.image("text")).top, title.bottom) << what << " runs into the title";
    }
}

TEST_P(BoardFitGame, TheContinueBoardsTitlePictureAndPriceStayOnItsPanel) {
    const auto& board = dynamic_cast<const Board&>(*ui().boards.result);
    const PanelRoom room(board);
    room.expectAsWideAsThePanelAtMost(board.image("title"), "\"GAME OVER\"");
    room.expectInside(board.image("image"), "the picture");
    // Only the price and its picture are held clear of the buttons; the board's main picture need
    // just stay inside the panel.
    for (const char* part : {"cost", "costImage"}) {
        room.expectInside(board.image(part), part);
        room.expectAboveTheButtons(board.image(part), part);
    }
    EXPECT_EQ(dynamic_cast<const eng::Text*>(board.image("cost"))->text(), "100");
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardFitGame, ::testing::ValuesIn(fitScreens()), fitScreenName);

// No fixture base: HomeFixture takes its options at construction, so the test body builds it from
// the parameter.
class BoardFitHome : public ::testing::TestWithParam<FitScreen> {};

TEST_P(BoardFitHome, TheConsentTextStaysAboveItsButtons) {
    const FitScreen& screen = GetParam();
    const eng::DeviceInfo device = fitDevice(screen);
    HomeFixture::Options options;
    options.language = screen.language;
    options.width = device.visibleWidth;
    options.height = device.visibleHeight;
    options.safeHeight = device.safeHeight;
    // `screen` is captured by value, so the hook does not depend on this function's reference. It
    // goes in with the options because the board is already up once the fixture is built.
    options.beforeServices = [screen](TestApp& app) { measureInTheGameFont(app, screen); };
    HomeFixture home(options);
    const homes::ConsentBoard* board = home.ui().board();
    ASSERT_NE(board, nullptr);
    const PanelRoom room(*board);
    room.expectInside(board->image("text"), "the consent text");
    room.expectAboveTheButtons(board->image("text"), "the consent text");
}

INSTANTIATE_TEST_SUITE_P(Screens, BoardFitHome, ::testing::ValuesIn(fitScreens()), fitScreenName);

}  // namespace
}  // namespace game::test
