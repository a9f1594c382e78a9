#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "Classes/Commons/Board.h"
#include "Classes/Games/GameBoard.h"

namespace game::games {
class UIManager;
}

namespace game::gameuis {

// The board shown when the snake has died: continue for the price ("yes") or end the game and take
// one coin per point ("no"). A blinking "NEW" badge on the score box tells of a new best score.
class ContinueBoard : public Board, public games::GameBoard {
public:
    static constexpr int price = 100;
    static constexpr double blinkMs = 300;

    explicit ContinueBoard(games::UIManager& engine);

    void startPlay() override { Board::startPlay(); }
    void setBoardVisible(bool flag) override { Board::setBoardVisible(flag); }
    void touchListener(const eng::TouchEvent& event) override { Board::touchListener(event); }
    // The continue price: 0 until the board has first been shown, then 100 for the scene's lifetime.
    int cost() const override { return cost_; }
    nlohmann::json dumpState() const override;

    // The sound "new1" and the blinking badge when the score beats the best score saved before this game.
    void checkBest();
    void setNewVisible(bool flag);
    // Only dims: the screen stays dimmed after the board hides, until play continues or the scene goes.
    void setCoverVisible(bool flag) override;

    games::UIManager* engine;
    std::string target = "none";

protected:
    void initNames() override;
    void initImages() override;
    void beforeBoard() override;
    void completeBoard() override;
    void pressButton(int index) override;

private:
    int cost_ = 0;
};

}  // namespace game::gameuis
