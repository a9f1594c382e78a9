#pragma once

#include <string>

#include "Classes/Commons/PressButton.h"

namespace game {

// A press button that shows a saved option: sequence name + "On" or name + "Off". "consent" is on only
// for the stored answer "consent"; any other name follows its stored boolean.
class OnOffButton : public PressButton {
public:
    using PressButton::PressButton;

    // Reads the option named after the button and shows it.
    void loadStatus() override;
    void setToggled(bool flag);
    bool isToggled() const { return isToggled_; }

protected:
    void init() override;

private:
    bool isToggled_ = false;
};

}  // namespace game
