/*
 * Drives the home screen through HomeFixture by taps and simulated time, and checks what the
 * player would see, hear and have stored. Each test builds its own fixture, so the clock, the
 * sounds and the options start afresh. Time limits are mostly checked from both sides, with one
 * step ending just before the moment and the next just after it. Taps that follow an opening or
 * closing board wait for it first, since the board takes 500 ms to settle.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Classes/Data/Services.h"
#include "Classes/Homes/OptionBoard.h"
#include "Classes/Homes/StorageNotice.h"
#include "Classes/Homes/UIManager.h"
#include "HomeFixture.h"

namespace game::test {
namespace {

using homes::HomeStatus;

constexpr double pictureX = 320;
// Centres of the three option pictures from top to bottom, 0.3 * 896 = 268.8 apart around 320:
// 51.2, 320 and 588.8.
constexpr double pictureY[] = {51.2, 320, 588.8};
constexpr double closeX = 560, closeY = -128;

// Throws both for an unknown name and for an image that is no sprite, such as the "touch" text.
// Where absence is the expected result, the tests ask image() directly.
eng::Sprite& sprite(const HomeFixture& home, const std::string& name) {
    auto* sprite = dynamic_cast<eng::Sprite*>(home.ui().image(name));
    if (!sprite) {
        throw std::logic_error("no sprite " + name);
    }
    return *sprite;
}

// Counts from the start of the fixture, so a test compares it with an earlier count.
long frogs(HomeFixture& home) {
    const std::vector<std::string> keys = home.sounds();
    return std::count(keys.begin(), keys.end(), "frog1");
}

// A browser that keeps nothing says so on the first home screen where the player can read it (past
// the consent question), in the game's language, and only in that one visit.
TEST(HomeUI, StorageThatKeepsNothingIsToldOnceOnTheHomeScreen) {
    for (const std::string lang : {"EN", "KO"}) {
        HomeFixture::Options options;
        options.language = lang == "KO" ? "ko-KR" : "en-US";
        options.savesKept = false;
        HomeFixture home(options);
        const std::string told = services::propertyManager().getProperty("script", "storageNotice", lang);
        // An empty text would let the comparison below pass without any message being shown.
        ASSERT_FALSE(told.empty());
        home.run(600);
        EXPECT_TRUE(home.home().dumpState()["storageNotice"].is_null()) << "not over the consent board";
        home.tap(at::boardX, at::yesY);
        home.run(600);
        ASSERT_EQ(home.home().status(), HomeStatus::Doing);
        const nlohmann::json notice = home.home().dumpState()["storageNotice"];
        ASSERT_FALSE(notice.is_null()) << lang;
        EXPECT_EQ(notice["text"], told);
        // The canvas y grows downwards, so the larger value lies lower on the screen.
        EXPECT_GT(notice["y"].get<double>(), at::hudY) << "below the top bar";
        home.tap(at::backdropX, at::backdropY);
        home.run(100);
        ASSERT_EQ(home.gameVisits(), 1);
        home.showHome();
        home.run(600);
        EXPECT_TRUE(home.home().dumpState()["storageNotice"].is_null()) << "once a run";
    }
    // The opposite case: storage that works and a consent already answered give no notice.
    HomeFixture kept(HomeFixture::answered());
    kept.run(600);
    EXPECT_TRUE(kept.home().dumpState()["storageNotice"].is_null());
}

TEST(HomeUI, LayoutOnAPhone) {
    HomeFixture home(HomeFixture::answered());
    const PosTable& pos = home.ui().pos;
    // The vectors compare their doubles exactly, so the expected values are kept as expressions; a
    // rounded 6.4 for 320 - 0.35 * 896 could differ in the last bit.
    EXPECT_EQ(pos.at("title1"), (std::vector<double>{280, 320 - 0.35 * 896, 400}));
    EXPECT_EQ(pos.at("title2"), (std::vector<double>{360, 320 - 0.35 * 896 + 160, 400}));
    EXPECT_EQ(pos.at("image1"), (std::vector<double>{145, 370, 75}));
    EXPECT_EQ(pos.at("image2"), (std::vector<double>{445, 495, 75}));
    EXPECT_EQ(pos.at("image3"), (std::vector<double>{245, 570, 75}));
    EXPECT_EQ(pos.at("image4"), (std::vector<double>{520, 320, 75}));
    EXPECT_EQ(pos.at("touch"), (std::vector<double>{320, 718, 50}));
    // Centre, width and height of the first picture: (320, 51.2), 320 wide and 179.2 high. The
    // corner touch in the option board test relies on this size.
    EXPECT_EQ(home.ui().optionBoard().pos.at("1"), (std::vector<double>{320, 320 - 0.3 * 896, 320, 0.2 * 896}));
    EXPECT_EQ(home.ui().optionBoard().pos.at("closeButton"), (std::vector<double>{560, -128, 60, 60}));
}

TEST(HomeUI, TitlesFollowTheLanguage) {
    // For each language, the sheet frames of "title1" and "title2": 2 and 4 in English, 1 and 3 in
    // Korean.
    for (auto [language, frames] : {std::pair{"EN", std::pair{2, 4}}, std::pair{"KO", std::pair{1, 3}}}) {
        HomeFixture::Options options = HomeFixture::answered();
        options.platform = "ios";
        options.language = language;
        HomeFixture home(options);
        EXPECT_TRUE(sprite(home, "title1").isVisible);
        EXPECT_EQ(sprite(home, "title1").sheetFrame(), frames.first) << language;
        EXPECT_EQ(sprite(home, "title2").sheetFrame(), frames.second) << language;
        EXPECT_EQ(sprite(home, "title1").rotation, -5);
        EXPECT_EQ(static_cast<eng::Text*>(home.ui().image("touch"))->text(), "TOUCH TO START");
    }
}

TEST(HomeUI, CreaturesAndPromptRestartOnEveryShowing) {
    HomeFixture home(HomeFixture::answered());
    // The second pass starts from the showHome at the end of the first, so the same times must
    // hold again, counted from that showing.
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        const long before = frogs(home);
        home.run(990);
        EXPECT_EQ(frogs(home), before);
        EXPECT_FALSE(home.ui().image("touch")->isVisible);
        home.run(20);  // 1 s: "image4" croaks first
        EXPECT_EQ(frogs(home), before + 1);
        EXPECT_TRUE(sprite(home, "image4").isPlaying());
        EXPECT_FALSE(sprite(home, "image3").isPlaying());
        home.run(490);  // 1.5 s: the prompt shows
        EXPECT_TRUE(home.ui().image("touch")->isVisible);
        home.run(500);  // 2 s: "image3"
        EXPECT_EQ(frogs(home), before + 2);
        home.run(3000);  // 5 s: all four have croaked once; "image4" again within 2 to 5 s of its first
        EXPECT_GE(frogs(home), before + 4);
        EXPECT_TRUE(sprite(home, "image1").isPlaying());
        // 10 s since the showing. The gaps are random, so only a lower bound can be asked for.
        home.run(5000);
        EXPECT_GE(frogs(home), before + 6) << "each croaks on at random";

        home.tap(at::backdropX, at::backdropY);  // into the game: everything stops
        const long stopped = frogs(home);
        EXPECT_FALSE(home.ui().image("touch")->isVisible);
        EXPECT_FALSE(sprite(home, "image1").isVisible);
        EXPECT_EQ(home.ui().image("title1"), nullptr) << "the titles, and their picture, go with the screen";
        // Longer than the 5 s a creature waits at most between croaks, so a timer left running
        // would be heard.
        home.run(10000);
        EXPECT_EQ(frogs(home), stopped);
        home.showHome();
        EXPECT_TRUE(sprite(home, "title1").isVisible) << "the titles come back at once";
    }
}

// The option pictures hold their sheet only while the home screen is up: after a game they are made
// again, and the open board draws as it did before, in the same order (its pictures over its panel).
TEST(HomeUI, TheOptionBoardDrawsAsBeforeAfterAGame) {
    HomeFixture home(HomeFixture::answered());
    // Opens the board, lists what one frame draws, in drawing order, and closes it again. Both
    // waits outlast the 500 ms of opening and closing, so the pictures are settled when drawn and
    // the next tap finds the home screen ready.
    const auto openBoard = [&home] {
        home.tap(at::optionX, at::hudY);
        home.run(600);
        EXPECT_EQ(home.home().status(), HomeStatus::Option);
        home.app.rt->render();
        std::vector<std::string> drawn;
        for (const auto& call : home.app.backend.recorder().lastFrame()) {
            if (call.kind != "text") drawn.push_back(call.kind + " " + call.detail);  // the prompt blinks
        }
        home.tap(closeX, closeY);
        home.run(600);
        return drawn;
    };
    const std::vector<std::string> before = openBoard();
    EXPECT_EQ(std::count_if(before.begin(), before.end(),
                            [](const std::string& call) { return call.find("option.png") != std::string::npos; }),
              3);
    home.tap(at::backdropX, at::backdropY);  // into the game
    home.run(1000);
    // Checked while the game is up, so the equal drawing below must come from pictures made anew.
    EXPECT_EQ(home.ui().optionBoard().image("1"), nullptr) << "no option picture in play";
    home.showHome();
    home.run(1000);
    EXPECT_EQ(openBoard(), before);
}

TEST(HomeUI, OptionBoardStoresThePictureAtTouchDownAndReportsTheLastChoice) {
    HomeFixture home(HomeFixture::answered());
    homes::OptionBoard& board = home.ui().optionBoard();
    home.tap(at::optionX, at::hudY);
    EXPECT_EQ(home.home().status(), HomeStatus::Option);
    EXPECT_TRUE(board.isVisible);
    EXPECT_EQ(board.selectedIndex, 3) << "no choice made this run: the d-pad";
    EXPECT_EQ(services::userManager().getOption("button"), 3);
    EXPECT_EQ(sprite(home, "image1").isVisible, true);

    home.touch(eng::TouchPhase::Began, pictureX, pictureY[0]);  // during the opening: ignored
    home.run(500);
    EXPECT_EQ(services::userManager().getOption("button"), 3);
    // Ends the ignored touch, so that the next Began starts a fresh one on the opened board.
    home.touch(eng::TouchPhase::Ended, pictureX, pictureY[0]);

    // Picture 1 reaches 160 to each side and 89.6 up and down from its centre, so (+159, +89) is
    // just inside.
    home.touch(eng::TouchPhase::Began, pictureX + 159, pictureY[0] + 89);  // near the corner of picture 1
    EXPECT_EQ(services::userManager().getOption("button"), 1) << "chosen at touch-down";
    // The choice is in the file already, while the finger is still down and the board open.
    EXPECT_NE(home.app.readDocument("optionfile.json").find("\"button\":1"), std::string::npos);
    home.touch(eng::TouchPhase::Moved, closeX, closeY);
    home.touch(eng::TouchPhase::Ended, closeX, closeY);
    EXPECT_TRUE(board.isVisible) << "a touch that began on a picture does not press close";

    home.touch(eng::TouchPhase::Began, pictureX, pictureY[1]);
    // Lifting the finger far outside the picture does not undo the choice made when it landed.
    home.touch(eng::TouchPhase::Ended, 0, 0);
    EXPECT_EQ(board.selectedIndex, 2);
    auto* picture = dynamic_cast<eng::Sprite*>(board.image("2"));
    auto* other = dynamic_cast<eng::Sprite*>(board.image("3"));
    // The chosen picture is drawn at full brightness, the others at half.
    EXPECT_EQ(picture->tint, eng::Color::grey(1));
    EXPECT_EQ(other->tint, eng::Color::grey(0.5f));

    home.tap(closeX, closeY);
    EXPECT_FALSE(board.isVisible);
    // The board is hidden at once, but the status and the report follow 500 ms later: nothing yet
    // at 490 ms, both done at 510.
    home.run(490);
    EXPECT_EQ(home.home().status(), HomeStatus::Option);
    EXPECT_TRUE(home.analytics().designs.empty());
    home.run(20);
    EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    // Pictures 1 and 2 were both chosen, yet only the last one is reported, and only once.
    EXPECT_EQ(home.analytics().designs, std::vector<std::string>{"option:option2"});
    std::vector<std::string> keys = home.sounds();
    // The waits add up to 1010 ms, just past the first croak at 1 s, so the list would hold a
    // "frog1" too.
    std::erase(keys, "frog1");  // the creatures croak on behind the board
    EXPECT_EQ(keys, (std::vector<std::string>{"home1", "board1", "button1", "board1", "home1"}));

    home.tap(at::optionX, at::hudY);  // opens again on the stored choice
    EXPECT_EQ(board.selectedIndex, 2);
}

}  // namespace
}  // namespace game::test
