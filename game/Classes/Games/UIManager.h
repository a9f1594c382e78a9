#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Data/LayoutShapes.h"
#include "Classes/Games/GameBoard.h"
#include "Classes/Games/GameStatus.h"
#include "engine/Rect.h"
#include "engine/Ref.h"

namespace game::gameuis {
class EffectHeart;
class Heart;
class ScoreBoard;
}  // namespace game::gameuis

namespace game::games {

class GameManager;

// Everything over the play field: the four frame bands that cover the screen outside it, the score
// box and the heart meter of the top bar, the flying hearts, and the boards of the game scene.
class UIManager {
public:
    struct Boards {
        std::unique_ptr<GameBoard> pause;   // opened by the pause button
        std::unique_ptr<GameBoard> result;  // the continue board, opened when the snake has died
    };

    explicit UIManager(GameManager* engine);
    ~UIManager();

    void startPlay();
    void readyPlay() {}
    void update(double elapsedMs) { (void)elapsedMs; }
    void setStatus(GameStatus next);
    void saveGame();
    void hidePlay();
    void endPlay();

    // A caught poison creature: a heart flies from (x, y) to the heart meter.
    void effectCollide(double x, double y, const std::string& name);
    void setImageVisible(bool flag);

    eng::Rect* band(const std::string& name) const;
    nlohmann::json dumpBoards() const;

    GameManager* engine;
    std::string status = "none";
    std::vector<std::string> names{"top", "bottom", "left", "right"};
    std::map<std::string, LayoutBox> pos;
    std::unique_ptr<gameuis::ScoreBoard> scoreBoard;
    std::unique_ptr<gameuis::Heart> heart;
    Boards boards;

private:
    std::map<std::string, eng::Ref<eng::Rect>> images_;
    std::vector<std::unique_ptr<gameuis::EffectHeart>> effectHearts_;
};

}  // namespace game::games
