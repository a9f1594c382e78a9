/*
 * Declares a score counter together with the two display objects that show it; the objects are
 * held by reference and taken off the screen by the destructor.
 */
#pragma once

#include <string>
#include <vector>

#include "Classes/Data/LayoutShapes.h"
#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace game::games {
class UIManager;
}

namespace game::gameuis {

// The score box of the top bar: the points of the current game.
class ScoreBoard {
public:
    ScoreBoard(games::UIManager* engine, std::string name);
    ~ScoreBoard();

    void startPlay();
    void addScore(int n);
    void showScore();
    void setVisible(bool flag);
    void toFront();

    // Both accessors can return null, so a caller has to test the result as the methods of this
    // class do.
    eng::Rect* base() const { return base_.get(); }
    eng::Text* text() const { return text_.get(); }

    games::UIManager* engine;
    std::string name;
    int score = 0;
    std::vector<std::string> names{"base", "score"};
    struct Positions {
        StyledBox base;
        Anchor score;
    } pos;

private:
    eng::Ref<eng::Rect> base_;
    eng::Ref<eng::Text> text_;
};

}  // namespace game::gameuis
