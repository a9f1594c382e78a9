#pragma once

#include <string>
#include <vector>

#include "Classes/Commons/Button.h"
#include "Classes/Commons/ButtonOwner.h"

namespace game {

// A button placed by its owner's layout: its box is the owner's `pos` entry named after the button
// followed by "Button". A box of three fields is square.
class PressButton : public Button {
public:
    PressButton(ButtonOwner& engine, std::string name);

    // True when visible and the point lies strictly inside the box read from the owner now; a point on
    // the edge is outside.
    bool isSelected(double x, double y) const override;

    ButtonOwner* engine;

protected:
    void init() override;

private:
    std::vector<double> box() const;
};

}  // namespace game
