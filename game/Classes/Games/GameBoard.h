#pragma once

#include <nlohmann/json.hpp>

#include "engine/TouchEvent.h"

namespace game::games {

// What the game's UI manager and controls need from a board of the game scene (the pause board and
// the continue board): the scene's start, the animated show, every touch while it is open, the
// continue price and its part of the state dump.
class GameBoard {
public:
    virtual ~GameBoard() = default;
    virtual void startPlay() = 0;
    virtual void setBoardVisible(bool flag) = 0;
    virtual void touchListener(const eng::TouchEvent& event) = 0;
    // The continue price; 0 for a board that asks none.
    virtual int cost() const { return 0; }
    // {"isVisible", "isCompleted", "target"} and, for the continue board, "cost".
    virtual nlohmann::json dumpState() const = 0;
};

}  // namespace game::games
