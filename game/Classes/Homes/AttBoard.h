#pragma once

#include <memory>
#include <string>

#include "engine/TouchEvent.h"

namespace game::homes {

class UIManager;

// The iOS tracking request, with no display of its own: built, it puts the request at once and hands
// the system's answer to its owner's setAttStatus. Without a tracking plug-in the answer is
// "unavailable", so the player is asked on the consent board instead.
class AttBoard {
public:
    AttBoard(UIManager& engine, std::string name);

    void touchListener(const eng::TouchEvent& event) { (void)event; }

    UIManager* engine;
    std::string name;

private:
    // The answer may come after this object is gone; the handler then drops it.
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace game::homes
