#pragma once

#include <map>
#include <string>
#include <vector>

namespace game {

// Layout entries by name: boxes (centre x, centre y, width, height), anchors (x, y, size) and the like.
using PosTable = std::map<std::string, std::vector<double>>;

// Whoever owns buttons keeps their boxes in its `pos`, each under the button's name followed by "Button"
// ("pauseButton"). Buttons read their box from there when built and again at every hit test, so an
// owner that moves a box moves the button's touch area with it.
class ButtonOwner {
public:
    virtual ~ButtonOwner() = default;
    virtual const PosTable& buttonPos() const = 0;
};

}  // namespace game
