/*
 * Draws the running score as a text over a rounded box and keeps the number itself in score. The
 * constructor makes both objects from the layout data, and each change of the number goes through
 * showScore to reach the screen. Box and text are held by references that may be empty, so they
 * are tested before each use.
 */
#include "Classes/GameUIs/ScoreBoard.h"

#include "Classes/Data/Services.h"

namespace game::gameuis {

ScoreBoard::ScoreBoard(games::UIManager* engine, std::string name) : engine(engine), name(std::move(name)) {
    const MetaManager& meta = services::metaManager();
    pos.base = meta.uis.scoreBoard;
    // The text takes the box's own x and y, and its size is half the box's height: a height of 60
    // gives a size of 30.
    pos.score = {pos.base.x, pos.base.y, pos.base.height / 2};

    eng::Runtime& runtime = eng::rt();
    eng::Rect& box = runtime.newRoundedRect(nullptr, static_cast<float>(pos.base.x), static_cast<float>(pos.base.y),
                                            static_cast<float>(pos.base.width),
                                            static_cast<float>(pos.base.height), static_cast<float>(pos.base.radius));
    box.fill = eng::Color::rgb255(217, 150, 114);
    box.stroke = eng::Color::rgb255(161, 104, 84);
    box.strokeWidth = static_cast<float>(pos.base.stroke);
    base_ = box.refAs<eng::Rect>();

    eng::TextStyle style;
    style.text = "0";
    style.font = meta.font(1);
    style.fontSize = static_cast<float>(pos.score.size);
    style.fill = {1, 1, 1, 1};
    eng::Text& label = runtime.newText(nullptr, style, static_cast<float>(pos.score.x), static_cast<float>(pos.score.y));
    text_ = label.refAs<eng::Text>();
}

ScoreBoard::~ScoreBoard() {
    if (eng::Rect* box = base_.get()) {
        box->removeSelf();
    }
    if (eng::Text* label = text_.get()) {
        label->removeSelf();
    }
}

void ScoreBoard::startPlay() {
    score = 0;
    // Must follow the reset, since showScore writes whatever score holds at that moment.
    showScore();
    setVisible(true);
}

void ScoreBoard::addScore(int n) {
    score += n;
    showScore();
}

void ScoreBoard::showScore() {
    if (eng::Text* label = text_.get()) {
        label->setText(std::to_string(score));
    }
}

void ScoreBoard::setVisible(bool flag) {
    if (eng::Rect* box = base_.get()) {
        box->isVisible = flag;
    }
    if (eng::Text* label = text_.get()) {
        label->isVisible = flag;
    }
}

// The order matters: the box is raised first and the text after it, so the digits end up above the
// fill.
void ScoreBoard::toFront() {
    if (eng::Rect* box = base_.get()) {
        box->toFront();
    }
    if (eng::Text* label = text_.get()) {
        label->toFront();
    }
}

}  // namespace game::gameuis
