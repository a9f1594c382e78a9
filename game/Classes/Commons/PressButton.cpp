/*
 * Takes a button's place from its owner's layout, looked up afresh by `box()` for each hit test,
 * while the drawn position and size are set once in `init`.
 */
#include "Classes/Commons/PressButton.h"

#include <cmath>
#include <stdexcept>

namespace game {

PressButton::PressButton(ButtonOwner& owner, std::string name) : Button(std::move(name)), engine(&owner) {}

std::vector<double> PressButton::box() const {
    const PosTable& pos = engine->buttonPos();
    auto entry = pos.find(name_ + "Button");
    if (entry == pos.end() || entry->second.size() < 3) {
        throw std::logic_error("no box for the button \"" + name_ + "\"");
    }
    std::vector<double> box = entry->second;
    if (box.size() == 3) {
        box.push_back(box[2]);  // three fields make a square
    }
    return box;
}

void PressButton::init() {
    const std::vector<double> b = box();
    // Filled before `Button::init`, which places and scales the sprite from x, y and h.
    x = b[0];
    y = b[1];
    size = w = b[2];
    h = b[3];
    Button::init();
}

bool PressButton::isSelected(double px, double py) const {
    if (!isVisible_) {
        return false;
    }
    const std::vector<double> b = box();
    // A box centred at 100 and 40 wide takes 81 but not 80, where the distance equals half the
    // width.
    return std::abs(b[0] - px) < b[2] / 2 && std::abs(b[1] - py) < b[3] / 2;
}

}  // namespace game
