/*
 * Follows the consent question from the first start to the home screen. On iOS the system's
 * tracking request is tried first, and the board appears if that gives no usable answer; elsewhere
 * the board is shown at once. An answer is stored and passed to the ad manager at the press, but
 * the status stays Consent until the board has hidden, about 500 ms later. The board also ignores
 * input while it opens, so tests wait 500 ms before answering.
 */
#include <gtest/gtest.h>

#include "Classes/Data/Services.h"
#include "Classes/Homes/ConsentBoard.h"
#include "Classes/Homes/ControlManager.h"
#include "Classes/Homes/UIManager.h"
#include "HomeFixture.h"

namespace game::test {
namespace {

using homes::HomeStatus;

// Reads the buttons' own visibility, so it tells whether the home controls have been shown yet.
bool anyButtonVisible(const HomeFixture& home) {
    for (const auto& [name, button] : home.controls().buttons) {
        if (button->isVisible()) {
            return true;
        }
    }
    return false;
}

TEST(HomeConsent, FirstStartWaitsOnTheBoardAndDropsOtherTaps) {
    HomeFixture home;
    EXPECT_EQ(home.home().status(), HomeStatus::Consent);
    ASSERT_NE(home.ui().board(), nullptr);
    EXPECT_TRUE(home.ui().board()->isVisible);
    EXPECT_TRUE(home.ui().board()->image("text")->isVisible);
    EXPECT_FALSE(home.ui().board()->image("title")->isVisible) << "the consent board shows no heading";
    EXPECT_FALSE(services::adsManager().isConsented().has_value());

    // Longer than the opening, so the next two taps are dropped because of the question itself and
    // not because the board is still locked.
    home.run(600);
    home.tap(at::backdropX, at::backdropY);
    home.tap(at::soundX, at::hudY);
    EXPECT_EQ(home.gameVisits(), 0);
    EXPECT_EQ(home.home().status(), HomeStatus::Consent);
    EXPECT_EQ(services::userManager().getOption("sound"), true);
    EXPECT_FALSE(anyButtonVisible(home));
    EXPECT_EQ(home.storedConsent(), "(absent)");

    home.tap(at::boardX, at::yesY);
    EXPECT_EQ(home.storedConsent(), "consent");
    EXPECT_EQ(services::adsManager().isConsented(), true) << "the ad network starts with the answer";
    EXPECT_EQ(home.home().status(), HomeStatus::Consent);
    // One frame short of the 500 ms the board takes to hide; the next 20 ms cross that point.
    home.run(490);
    EXPECT_FALSE(anyButtonVisible(home)) << "the home screen follows only when the board has hidden";
    home.run(20);
    EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    EXPECT_TRUE(anyButtonVisible(home));
    // In order: the board opens, yes is pressed, the board hides, the home screen enters.
    EXPECT_EQ(home.sounds(), (std::vector<std::string>{"board1", "button1", "board1", "home1"}));
}

TEST(HomeConsent, YesAndNoStoreTheirAnswer) {
    for (auto [y, stored, flag] : {std::tuple{at::yesY, "consent", true}, std::tuple{at::noY, "not", false}}) {
        HomeFixture home;
        home.tap(at::boardX, y);  // during the opening: nothing
        EXPECT_EQ(home.storedConsent(), "(absent)");
        home.run(500);
        home.tap(at::boardX, y);
        EXPECT_EQ(home.storedConsent(), stored);
        EXPECT_EQ(services::adsManager().isConsented(), flag);
        // The quotes make the search match a whole JSON string, so "not" is not found inside a
        // longer word.
        EXPECT_NE(home.app.readDocument("optionfile.json").find(std::string("\"") + stored + "\""), std::string::npos);
        // The sum of both heights minus the one used gives the other: 569 + 689 - 569 = 689. The
        // first answer must survive this late tap.
        home.tap(at::boardX, at::yesY + at::noY - y);  // the other button, while the board hides
        home.run(500);
        EXPECT_EQ(home.storedConsent(), stored);
        EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    }
}

TEST(HomeConsent, TrackingAnswersOnIos) {
    struct Case {
        const char* answer;
        const char* stored;  // null: asked on the board instead
    };
    // A restricted device is stored as authorized, and an undecided one as denied. An unavailable
    // request and an unknown word store nothing and lead to the board.
    for (const Case& c : {Case{"authorized", "authorized"}, Case{"restricted", "authorized"}, Case{"denied", "denied"},
                          Case{"notDetermined", "denied"}, Case{"unavailable", nullptr}, Case{"somethingNew", nullptr}}) {
        HomeFixture::Options options;
        options.platform = "ios";
        options.trackingAnswer = c.answer;
        HomeFixture home(options);
        EXPECT_EQ(home.home().status(), HomeStatus::Consent) << c.answer;
        // The board is created when it is first needed, so the pointer stays null until then.
        EXPECT_EQ(home.ui().board(), nullptr) << "no board while the system asks";
        home.run(20);  // the answer comes on a later frame
        if (c.stored) {
            EXPECT_EQ(home.storedConsent(), c.stored) << c.answer;
            EXPECT_EQ(home.home().status(), HomeStatus::Doing) << c.answer;
            EXPECT_EQ(home.ui().board(), nullptr) << c.answer;
            EXPECT_TRUE(services::adsManager().isConsented().has_value());
            continue;
        }
        EXPECT_EQ(home.storedConsent(), "(absent)") << c.answer;
        // Stops the test here if there is no board, because the lines below dereference it.
        ASSERT_NE(home.ui().board(), nullptr) << c.answer;
        EXPECT_TRUE(home.ui().board()->isVisible);
        home.run(500);
        home.tap(at::boardX, at::noY);
        home.run(500);
        EXPECT_EQ(home.storedConsent(), "not");
        EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    }
}

TEST(HomeConsent, EveryPlatformButIosAsksOnTheBoard) {
    HomeFixture::Options options;
    options.platform = "desktop";
    HomeFixture home(options);
    ASSERT_NE(home.ui().board(), nullptr);
    EXPECT_TRUE(home.ui().board()->isVisible);
    // The fixture installs this simulated plugin on every platform, so a count of zero shows that
    // the home screen did not ask.
    EXPECT_EQ(dynamic_cast<eng::SimulatedTrackingPermission&>(*home.app.rt->plugins().tracking).requestCount(), 0);
}

TEST(HomeConsent, AStoredAnswerMeansNoQuestionLater) {
    HomeFixture home;
    home.run(500);
    home.tap(at::boardX, at::noY);
    home.run(500);
    home.tap(at::backdropX, at::backdropY);
    ASSERT_EQ(home.gameVisits(), 1);
    home.showHome();
    EXPECT_EQ(home.home().status(), HomeStatus::Doing);
    // The board object from the first showing still exists, so its visibility is checked and not
    // its pointer.
    EXPECT_FALSE(home.ui().board()->isVisible);
    // The answer given in this run shows its switch only from the next start on.
    EXPECT_EQ(home.controls().buttonNames.size(), 3u);
}

TEST(HomeConsent, KeyboardAnswersTheBoard) {
    HomeFixture home;
    EXPECT_FALSE(home.home().onKey(Key::Y)) << "locked while opening";
    home.run(500);
    // onKey reports whether the key was used; N acts as the no button once the opening is over.
    EXPECT_TRUE(home.home().onKey(Key::N));
    EXPECT_EQ(home.storedConsent(), "not");
}

}  // namespace
}  // namespace game::test
