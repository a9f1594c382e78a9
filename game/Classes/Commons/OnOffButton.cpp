/*
 * Shows a saved option as a button face, reading the option again on each `loadStatus`, so a look
 * set by `setToggled` lasts only until then.
 */
#include "Classes/Commons/OnOffButton.h"

#include "Classes/Data/Services.h"

namespace game {

void OnOffButton::init() {
    PressButton::init();
    isToggled_ = false;
    loadStatus();
}

void OnOffButton::loadStatus() {
    const nlohmann::json& stored = services::userManager().getOption(name_);
    bool on = false;
    if (name_ == "consent") {
        on = stored.is_string() && stored.get<std::string>() == "consent";
    } else {
        // A stored value of another type counts as off.
        on = stored.is_boolean() && stored.get<bool>();
    }
    setToggled(on);
}

void OnOffButton::setToggled(bool flag) {
    isToggled_ = flag;
    eng::Sprite& image = sprite();
    image.setSequence(name_ + (flag ? "On" : "Off"));
    // Returns to the normal look, also after a press.
    image.setFrame(1);
}

}  // namespace game
