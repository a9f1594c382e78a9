/*
 * Checks where image buttons sit, when they answer a hit test, and how their picture follows
 * fades, presses and a stored option. Each test makes its buttons through Button::make with an
 * owner and a short name, and the name "yes" finds its box in the owner's table under "yesButton".
 * The option test also goes through the user manager, so the fixture creates the services before
 * any button is made.
 */
#include <gtest/gtest.h>

#include "Classes/Commons/OnOffButton.h"
#include "Classes/Data/Services.h"
#include "TestApp.h"

namespace game::test {
namespace {

// The table is handed out by reference and left public, so a test can move a box under a living
// button.
class Owner : public ButtonOwner {
public:
    const PosTable& buttonPos() const override { return pos; }
    // A box is centre x, centre y, width and height.
    PosTable pos{{"yesButton", {100, 200, 60, 40}}, {"noButton", {300, 300, 50}},
                 {"soundButton", {0, 0, 60, 60}}, {"consentButton", {0, 0, 60, 60}},
                 {"optionButton", {0, 0, 60, 60}}};
};

class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() { app.createServices(); }
    TestApp app;
    Owner owner;
};

TEST_F(ButtonTest, HitTestIsStrictlyInsideTheOwnersBoxAndOnlyWhileVisible) {
    auto yes = Button::make<PressButton>(owner, "yes");
    EXPECT_FALSE(yes->isSelected(100, 200)) << "a new button is invisible";
    yes->setVisible(true);
    EXPECT_TRUE(yes->isSelected(100, 200));
    // Half of 60 by 40 reaches from the centre (100, 200) to 130 on the right and 220 at the
    // bottom.
    EXPECT_TRUE(yes->isSelected(129.9, 219.9));
    EXPECT_FALSE(yes->isSelected(130, 200)) << "the edge is outside";
    EXPECT_FALSE(yes->isSelected(100, 220));
    // The box is read at the moment of the test.
    owner.pos["yesButton"] = {500, 500, 60, 40};
    EXPECT_FALSE(yes->isSelected(100, 200));
    EXPECT_TRUE(yes->isSelected(500, 500));
}

TEST_F(ButtonTest, ThreeFieldBoxIsSquare) {
    auto no = Button::make<PressButton>(owner, "no");
    EXPECT_EQ(no->w, 50);
    EXPECT_EQ(no->h, 50);
    EXPECT_FLOAT_EQ(no->image()->yScale, 50.f / 128);
    no->setVisible(true);
    EXPECT_TRUE(no->isSelected(300, 324.9));
    // The single size 50 counts for the height too, so the lower edge is 300 + 25 = 325.
    EXPECT_FALSE(no->isSelected(300, 325));
}

TEST_F(ButtonTest, FadedOutButtonStopsAnsweringAtOnceAndTheLaterFadeDecides) {
    auto yes = Button::make<PressButton>(owner, "yes");
    yes->setButtonVisible(true);
    EXPECT_TRUE(yes->isSelected(100, 200)) << "answers before its fade-in has finished";
    app.run(200);
    yes->setButtonVisible(false);
    EXPECT_FALSE(yes->isSelected(100, 200));
    EXPECT_TRUE(yes->image()->isVisible) << "the image stays, fully transparent";
    EXPECT_EQ(yes->image()->alpha, 0);
    app.run(100);
    yes->setButtonVisible(true);
    EXPECT_EQ(yes->image()->alpha, 0) << "a new show fades in from 0";
    // Long enough for both fades to end. If the earlier hide still had a say, the button would
    // finish transparent and deaf.
    app.run(600);
    EXPECT_FLOAT_EQ(yes->image()->alpha, 1);
    EXPECT_TRUE(yes->isSelected(100, 200));
}

TEST_F(ButtonTest, PressedLookIsFrameTwoAndASingleFrameSequenceKeepsItsFace) {
    auto yes = Button::make<PressButton>(owner, "yes");
    yes->setSelected(true);
    EXPECT_EQ(yes->image()->sheetFrame(), 43);
    yes->setSelected(false);
    EXPECT_EQ(yes->image()->sheetFrame(), 11);
    auto option = Button::make<PressButton>(owner, "option");
    option->setSelected(true);
    EXPECT_EQ(option->image()->sheetFrame(), 13);
}

TEST_F(ButtonTest, OnOffButtonShowsItsStoredOption) {
    struct Case {
        const char* name;
        nlohmann::json stored;
        const char* sequence;
    };
    const Case cases[] = {
        {"sound", true, "soundOn"},       {"sound", false, "soundOff"},
        {"consent", "consent", "consentOn"}, {"consent", "not", "consentOff"},
        {"consent", "authorized", "consentOff"},
    };
    for (const Case& c : cases) {
        services::userManager().setOptions(c.name, c.stored);
        // The option is stored first because a new button takes its picture from it without a
        // show.
        auto button = Button::make<OnOffButton>(owner, c.name);
        EXPECT_EQ(button->image()->sequence(), c.sequence) << c.name << " " << c.stored;
        EXPECT_EQ(button->isToggled(), std::string(c.sequence).ends_with("On"));
        // The owner changes the option and reloads; a show re-reads it too.
        services::userManager().changeOption(c.name);
        button->setButtonVisible(true);
        // "authorized" already shows the off picture, and what changeOption makes of it is left
        // unchecked.
        if (c.stored != "authorized") {
            EXPECT_NE(button->image()->sequence(), c.sequence) << c.name << " " << c.stored;
        }
    }
}

}  // namespace
}  // namespace game::test
