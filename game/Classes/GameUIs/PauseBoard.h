#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "Classes/Commons/Board.h"
#include "Classes/Data/AdsCaller.h"
#include "Classes/Games/GameBoard.h"

namespace game::games {
class UIManager;
}

namespace game::gameuis {

// The board the pause button opens: go on ("yes") or leave ("no"). Each time it has opened it plays a
// rewarded advertisement when one is ready, stays locked until the advertising service calls back, and
// pays 50 coins when the advertisement was watched to its reward.
class PauseBoard : public Board, public games::GameBoard, public AdsCaller {
public:
    static constexpr int rewardCoins = 50;

    explicit PauseBoard(games::UIManager& engine);
    ~PauseBoard() override;

    void startPlay() override { Board::startPlay(); }
    void setBoardVisible(bool flag) override { Board::setBoardVisible(flag); }
    void touchListener(const eng::TouchEvent& event) override { Board::touchListener(event); }
    nlohmann::json dumpState() const override;

    // Locks the board, tells the player what happens now and asks for the pause advertisement.
    void showAds();
    // The advertising service's call back, once per request; `rewarded` when the reward was earned.
    void closeAds(bool rewarded) override;
    // The text of the key made of the board's name and `suffix` ("pausebefore", "pauseafter").
    void showText(const std::string& suffix);

    games::UIManager* engine;
    std::string target = "none";

protected:
    void initNames() override;
    void beforeBoard() override;
    void completeBoard() override;
    void pressButton(int index) override;
};

}  // namespace game::gameuis
