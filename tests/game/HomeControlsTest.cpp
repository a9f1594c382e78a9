/*
 * Drives the home screen's buttons, backdrop and keys through injected touches and key calls. A
 * touch acts on release, and only if it stayed on what it began on: a button does its job, the
 * backdrop starts a game. Every start is seen through the visit counter of the fixture's game
 * scene. Most tests begin with a stored consent answer, so the screen is in Doing at once and no
 * wait for a board is needed.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Classes/Data/Services.h"
#include "Classes/Homes/ControlManager.h"
#include "Classes/Homes/OptionBoard.h"
#include "Classes/Homes/UIManager.h"
#include "HomeFixture.h"
#include "Main.h"

namespace game::test {
namespace {

using homes::HomeStatus;

// Counts exact matches, so "button1" does not count a longer key that contains it.
long count(const std::vector<std::string>& keys, const std::string& key) {
    return std::count(keys.begin(), keys.end(), key);
}

TEST(HomeControls, ButtonBoxesOnAPhone) {
    HomeFixture home(HomeFixture::answered());
    const PosTable& pos = home.controls().pos;
    // The first two numbers of each box are the points in the fixture's at namespace. A layout
    // change must be made there too, or the taps of the other tests miss. The upper buttons stand
    // 67.5 apart: 37.5, 105, 172.5.
    EXPECT_EQ(pos.at("soundButton"), (std::vector<double>{37.5, -224, 60, 60}));
    EXPECT_EQ(pos.at("optionButton"), (std::vector<double>{105, -224, 60, 60}));
    EXPECT_EQ(pos.at("consentButton"), (std::vector<double>{172.5, -224, 60, 60}));
    EXPECT_EQ(pos.at("reviewButton"), (std::vector<double>{590, 764, 60, 60}));
}

TEST(HomeControls, AStoredAnswerEntersDoingWithButtonsAndHome1) {
    HomeFixture home(HomeFixture::answered());
    EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    EXPECT_EQ(home.ui().board(), nullptr) << "no question";
    EXPECT_EQ(home.sounds(), std::vector<std::string>{"home1"});
    for (const std::string& name : home.controls().buttonNames) {
        EXPECT_TRUE(home.controls().button(name)->isVisible()) << name;
    }
}

TEST(HomeControls, TapOnTheBackdropStartsAGameOnceAndFurtherTouchesAreDropped) {
    HomeFixture home(HomeFixture::answered());
    home.touch(eng::TouchPhase::Began, at::backdropX, at::backdropY);
    // Distance alone does not cancel a backdrop touch; crossing a button would.
    home.touch(eng::TouchPhase::Moved, 20, 300);  // far, but never over a button
    home.touch(eng::TouchPhase::Ended, 20, 300);
    EXPECT_EQ(home.gameVisits(), 1);
    EXPECT_EQ(home.home().status(), HomeStatus::Change);
    EXPECT_FALSE(home.controls().base()->isVisible) << "the screen has been hidden";
    // By now the status is Change and the home screen is hidden, so the same point must not start
    // a second game.
    home.tap(at::backdropX, at::backdropY);
    EXPECT_EQ(home.gameVisits(), 1);
}

TEST(HomeControls, ATapStaysOnTheHomeScreenWhenTheGameCannotBeBuilt) {
    HomeFixture home(HomeFixture::answered());
    // Registers a new factory under the name of the counting scene; it throws when the scene is to
    // be built.
    home.app.rt->scenes().add("Game", []() -> std::unique_ptr<eng::Scene> { throw std::runtime_error("broken"); });
    home.tap(at::backdropX, at::backdropY);
    EXPECT_EQ(home.app.rt->scenes().currentName(), "Home");
    // The tap moves the status away from Doing, so a failed start has to bring it back, or all
    // later touches would be dropped.
    EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    home.tap(at::soundX, at::hudY);
    EXPECT_EQ(services::userManager().getOption("sound"), false) << "the buttons still work";
}

TEST(HomeControls, ATouchThatCrossesBetweenBackdropAndButtonPressesNothing) {
    HomeFixture home(HomeFixture::answered());
    // Backdrop onto the sound button, and back.
    home.touch(eng::TouchPhase::Began, at::backdropX, at::backdropY);
    // Passing over the button spoils the touch for good: going back to the backdrop and ending
    // there starts nothing.
    home.touch(eng::TouchPhase::Moved, at::soundX, at::hudY);
    home.touch(eng::TouchPhase::Moved, at::backdropX, at::backdropY);
    home.touch(eng::TouchPhase::Ended, at::backdropX, at::backdropY);
    // The sound button onto the backdrop.
    home.touch(eng::TouchPhase::Began, at::soundX, at::hudY);
    home.touch(eng::TouchPhase::Moved, at::backdropX, at::backdropY);
    home.touch(eng::TouchPhase::Ended, at::soundX, at::hudY);
    // One button to another.
    home.touch(eng::TouchPhase::Began, at::soundX, at::hudY);
    home.touch(eng::TouchPhase::Moved, at::optionX, at::hudY);
    home.touch(eng::TouchPhase::Ended, at::optionX, at::hudY);
    // Checked once after all three gestures, so a press from any of them would show here.
    EXPECT_EQ(home.gameVisits(), 0);
    EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    EXPECT_EQ(services::userManager().getOption("sound"), true);
    // -1 means no button is held, so none of the crossed touches left one pressed.
    EXPECT_EQ(home.controls().selectedIndex, -1);
}

TEST(HomeControls, SoundButtonSilencesLaterSoundsAndShowsItsLook) {
    HomeFixture home(HomeFixture::answered());
    home.touch(eng::TouchPhase::Began, at::soundX, at::hudY);
    // Frame 2 is the pressed look and frame 1 the released one; the setting itself changes at
    // release.
    EXPECT_EQ(home.controls().button("sound")->image()->frame(), 2);
    home.touch(eng::TouchPhase::Moved, at::soundX + 10, at::hudY);  // within the button
    home.touch(eng::TouchPhase::Ended, at::soundX + 10, at::hudY);
    EXPECT_EQ(services::userManager().getOption("sound"), false);
    EXPECT_EQ(home.controls().button("sound")->image()->sequence(), "soundOff");
    EXPECT_EQ(home.controls().button("sound")->image()->frame(), 1);
    // The switch is written to disk at the press, not when the screen is left.
    EXPECT_NE(home.app.readDocument("optionfile.json").find("\"sound\":false"), std::string::npos);

    home.tap(at::optionX, at::hudY);  // the option board, the next "home1" and croaks: all silent
    home.run(500);
    // The close button of the option board, which takes input after its 500 ms opening.
    home.tap(560, -128);
    // Long enough for the board to hide, the home screen to enter again and each creature to
    // croak.
    home.run(6000);
    EXPECT_EQ(home.sounds(), std::vector<std::string>{"home1"}) << "only the sound before the switch";
}

TEST(HomeControls, ConsentButtonExistsOnlyForABoardAnswer) {
    struct Case {
        const char* stored;
        bool hasButton;
        const char* look;
    };
    // The first two values come from the board and can be switched by the player; the other two
    // are the system's tracking answers and get no button.
    for (const Case& c : {Case{"consent", true, "consentOn"}, Case{"not", true, "consentOff"},
                          Case{"authorized", false, ""}, Case{"denied", false, ""}}) {
        HomeFixture home(HomeFixture::answered(c.stored));
        const std::vector<std::string>& names = home.controls().buttonNames;
        EXPECT_EQ(names.size(), c.hasButton ? 4u : 3u) << c.stored;
        if (!c.hasButton) {
            continue;
        }
        // The consent button is added after sound, option and review, so their places are the same
        // with or without it.
        EXPECT_EQ(names.back(), "consent");
        EXPECT_EQ(home.controls().button("consent")->image()->sequence(), c.look);
        home.tap(at::consentX, at::hudY);
        // One press turns consent into not, or the reverse, and the picture changes with it.
        EXPECT_NE(home.storedConsent(), c.stored);
        EXPECT_NE(home.controls().button("consent")->image()->sequence(), c.look);
        home.tap(at::consentX, at::hudY);
        EXPECT_EQ(home.storedConsent(), c.stored) << "two presses restore the value";
        EXPECT_EQ(home.controls().button("consent")->image()->sequence(), c.look);
    }
}

TEST(HomeControls, SystemEventDuringATouchReleasesTheButton) {
    HomeFixture home(HomeFixture::answered());
    home.touch(eng::TouchPhase::Began, at::soundX, at::hudY);
    // A suspend can swallow the end of a touch, so the held button is let go at once. The end that
    // still arrives below then belongs to no touch and must not switch the sound.
    home.app.rt->events().dispatchSystem(eng::SystemEvent::Suspend);
    EXPECT_EQ(home.controls().button("sound")->image()->frame(), 1);
    home.touch(eng::TouchPhase::Ended, at::soundX, at::hudY);
    EXPECT_EQ(services::userManager().getOption("sound"), true);
}

TEST(HomeControls, ReviewOpensTheRatePopupWithTheStoreSettings) {
    HomeFixture home(HomeFixture::answered());
    // Set after the home screen was built, so the values have to be read when the button is
    // pressed.
    home.app.rt->settings().set("store.ios.appId", "1234567890");
    home.app.rt->settings().set("store.android.package", "com.example.snacks");
    home.tap(at::reviewX, at::reviewY);
    EXPECT_EQ(home.rating().shownCount(), 1);
    EXPECT_EQ(home.gameVisits(), 0);
    // Without options the dereference below would be invalid, so the test stops here.
    ASSERT_TRUE(home.rating().lastOptions());
    const eng::RateOptions& given = *home.rating().lastOptions();
    EXPECT_EQ(given.iosAppId, "1234567890");
    EXPECT_EQ(given.androidPackage, "com.example.snacks");
    EXPECT_EQ(given.supportedAndroidStores, std::vector<std::string>{"google"});
}

TEST(HomeKeyboard, KeysBelongToTheRatePopupWhileItIsOpen) {
    HomeFixture home(HomeFixture::answered());
    home.tap(at::reviewX, at::reviewY);
    ASSERT_TRUE(home.rating().isShown());
    for (Key key : {Key::Enter, Key::Space}) {
        // Uses the app's key entry and not the manager's onKey, since this is the path on which
        // the open pop-up comes first.
        game::onKey(key, true);
        game::onKey(key, false);
    }
    EXPECT_EQ(home.gameVisits(), 0);
    EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    home.rating().press("Not now");
    // One frame, so that the pop-up's answer is dealt with before the next key.
    home.run(10);
    game::onKey(Key::Enter, true);
    EXPECT_EQ(home.gameVisits(), 1) << "once the pop-up is answered, Enter starts a game";
}

TEST(HomeControls, ButtonsFadeOutWhenTheScreenHidesAndInAgainOnReturn) {
    HomeFixture home(HomeFixture::answered());
    home.tap(at::backdropX, at::backdropY);
    EXPECT_FALSE(home.controls().button("sound")->isVisible());
    home.showHome();
    EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    EXPECT_TRUE(home.controls().button("sound")->isVisible());
    // The button counts as visible from the start of its fade: alpha goes from 0 to 1 within 500
    // ms.
    EXPECT_EQ(home.controls().button("sound")->image()->alpha, 0);
    home.run(500);
    EXPECT_FLOAT_EQ(home.controls().button("sound")->image()->alpha, 1);
}

TEST(HomeKeyboard, EnterStartsAGameFromDoingOnly) {
    HomeFixture home(HomeFixture::answered());
    home.tap(at::optionX, at::hudY);
    EXPECT_FALSE(home.home().onKey(Key::Space)) << "Space does nothing on a board";
    home.run(500);
    EXPECT_FALSE(home.home().onKey(Key::N));
    // On the option board this key does what the close button does, so the next 500 ms bring the
    // screen back to Doing.
    EXPECT_TRUE(home.home().onKey(Key::Pause)) << "Escape";
    home.run(500);
    EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    game::onKey(Key::Enter, false);
    EXPECT_EQ(home.gameVisits(), 0) << "a key going up does nothing";
    game::onKey(Key::Enter, true);
    EXPECT_EQ(home.gameVisits(), 1) << "the app's key call reaches the home screen";
    game::onKey(Key::Enter, true);
    EXPECT_EQ(home.gameVisits(), 1) << "the game scene is shown now";
    // The single one belongs to the Escape press: opening the board plays "board1", and starting a
    // game with Enter adds no button sound.
    EXPECT_EQ(count(home.sounds(), "button1"), 1) << "the close press sounded like a touch";
}

TEST(HomeDump, HomeGroupHasTheDocumentedFields) {
    HomeFixture home;
    nlohmann::json dump = game::findHomeManager()->dumpState();
    EXPECT_EQ(dump["status"], "consent");
    // A first start has no stored answer, so the consent button is left out of the list.
    EXPECT_EQ(dump["buttonNames"], (nlohmann::json{"sound", "option", "review"}));
    EXPECT_EQ(dump["selectedIndex"], -1);
    // Both board entries are present before the option board has been opened, and its choice
    // already shows the default of 3.
    EXPECT_EQ(dump["optionBoard"], (nlohmann::json{{"isVisible", false}, {"isCompleted", false}, {"selectedIndex", 3}}));
    EXPECT_EQ(dump["consentBoard"], (nlohmann::json{{"isVisible", true}, {"isCompleted", false}}));
    home.run(500);
    home.tap(at::boardX, at::yesY);
    home.run(500);
    home.touch(eng::TouchPhase::Began, at::optionX, at::hudY);
    dump = home.home().dumpState();
    EXPECT_EQ(dump["status"], "doing");
    // The index counts from 1 in buttonNames: sound is 1 and option is 2. The touch has not ended,
    // so the button is still held.
    EXPECT_EQ(dump["selectedIndex"], 2);
    EXPECT_EQ(dump["consentBoard"], (nlohmann::json{{"isVisible", false}, {"isCompleted", false}}));
}

}  // namespace
}  // namespace game::test
