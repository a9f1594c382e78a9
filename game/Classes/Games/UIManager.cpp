/*
 * Frames the play field and shows or hides what lies over it as the game's status changes. The
 * constructor builds the bands first, then the score box, the heart meter and the boards.
 * startPlay shows the bands and restarts the rest, setStatus opens a board and brings the coin and
 * score displays to the front, and hidePlay puts the bands, the score box and the heart meter
 * away.
 */
#include "Classes/Games/UIManager.h"

#include <algorithm>

#include "Classes/Data/Services.h"
#include "Classes/GameUIs/EffectHeart.h"
#include "Classes/GameUIs/ContinueBoard.h"
#include "Classes/GameUIs/Heart.h"
#include "Classes/GameUIs/PauseBoard.h"
#include "Classes/GameUIs/ScoreBoard.h"
#include "Classes/Games/GameManager.h"

namespace game::games {

UIManager::UIManager(GameManager* engine) : engine(engine) {
    const MetaManager& meta = services::metaManager();
    const LayoutRect& field = meta.pos.map;
    // The margins beside a centred field: with ah = 1000 and a field 800 high, hb is 100. Boxes
    // are given by their centre, so a band's centre lies half a margin outside the field's edge.
    // The top and bottom bands take the full width and so cover the corners too.
    const double hb = (meta.ah - field.height) / 2;
    const double wb = (meta.aw - field.width) / 2;
    pos["top"] = {field.x, field.top - hb / 2, meta.aw, hb};
    pos["bottom"] = {field.x, field.bottom + hb / 2, meta.aw, hb};
    pos["left"] = {field.left - wb / 2, field.y, wb, field.height};
    pos["right"] = {field.right + wb / 2, field.y, wb, field.height};
    // In the root layer, above the d-pad made before them: they hide creatures outside the field.
    for (const std::string& name : names) {
        const LayoutBox& box = pos[name];
        eng::Rect& rect = eng::rt().newRect(nullptr, static_cast<float>(box.x), static_cast<float>(box.y),
                                            static_cast<float>(box.width), static_cast<float>(box.height));
        rect.fill = eng::Color::rgb255(217, 195, 153);
        // Kept as a Ref, whose get() may give null, so the rectangle is tested for before it is
        // touched.
        images_[name] = rect.refAs<eng::Rect>();
    }
    scoreBoard = std::make_unique<gameuis::ScoreBoard>(this, "scoreBoard");
    heart = std::make_unique<gameuis::Heart>(this, "heart");
    boards.pause = Board::make<gameuis::PauseBoard>(*this);
    boards.result = Board::make<gameuis::ContinueBoard>(*this);
}

UIManager::~UIManager() {
    for (auto& [name, ref] : images_) {
        if (eng::Rect* rect = ref.get()) {
            rect->removeSelf();
        }
    }
}

eng::Rect* UIManager::band(const std::string& name) const {
    auto found = images_.find(name);
    return found == images_.end() ? nullptr : found->second.get();
}

void UIManager::startPlay() {
    scoreBoard->startPlay();
    heart->startPlay();
    setImageVisible(true);
    for (GameBoard* board : {boards.pause.get(), boards.result.get()}) {
        if (board) {
            board->startPlay();
        }
    }
    services::coin().startPlay();
    services::best().setVisible(false);
}

void UIManager::setStatus(GameStatus next) {
    status = toString(next);
    switch (next) {
        case GameStatus::Pause:
            // The board is shown before the toFront calls, so that the coin and score displays end
            // up above it.
            if (boards.pause) {
                boards.pause->setBoardVisible(true);
            }
            services::coin().toFront();
            scoreBoard->toFront();
            break;
        case GameStatus::Result:
            if (boards.result) {
                boards.result->setBoardVisible(true);
            }
            services::coin().toFront();
            services::best().setVisible(true);
            scoreBoard->toFront();
            break;
        // The best score shown at Result is put away again here; startPlay hides it too, for a
        // game left without a continue.
        case GameStatus::Continue:
            services::cover().setCoverVisible(false);
            heart->continueHeart();
            services::best().setVisible(false);
            break;
        default: break;
    }
}

void UIManager::saveGame() {
    // Without a result board the score is saved with a cost of 0.
    const int cost = boards.result ? boards.result->cost() : 0;
    services::userManager().saveGame(scoreBoard->score, cost);
}

void UIManager::hidePlay() {
    setImageVisible(false);
    scoreBoard->setVisible(false);
    // The meter lies in the root layer, above every scene: left until the scene has hidden, it would
    // show over the home screen through the cross-fade.
    heart->setVisible(false);
    services::cover().setCoverVisible(false);
}

void UIManager::endPlay() { heart->setVisible(false); }

// The list owns each heart until a later catch finds it no longer alive, so a landed heart stays
// in the list until then.
void UIManager::effectCollide(double x, double y, const std::string& name) {
    // Hearts that have landed are dropped here, never from inside their own completion.
    std::erase_if(effectHearts_, [](const auto& effect) { return !effect->isAlive(); });
    effectHearts_.push_back(std::make_unique<gameuis::EffectHeart>(this, x, y, name));
}

void UIManager::setImageVisible(bool flag) {
    for (auto& [name, ref] : images_) {
        if (eng::Rect* rect = ref.get()) {
            rect->isVisible = flag;
        }
    }
}

// A board that does not exist is dumped as null.
nlohmann::json UIManager::dumpBoards() const {
    return {{"pause", boards.pause ? boards.pause->dumpState() : nlohmann::json(nullptr)},
            {"result", boards.result ? boards.result->dumpState() : nlohmann::json(nullptr)}};
}

}  // namespace game::games
