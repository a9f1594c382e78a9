#include "Classes/GameUIs/ContinueBoard.h"

#include <algorithm>

#include "Classes/Commons/ToFloat.h"
#include "Classes/Data/Services.h"
#include "Classes/GameUIs/ScoreBoard.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/UIManager.h"
#include "engine/Image.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace game::gameuis {

namespace {

constexpr double titleFrameWidth = 512;  // the "heading" sheet's frames are 512 units wide

}  // namespace

ContinueBoard::ContinueBoard(games::UIManager& owner) : Board("result"), engine(&owner) {}

void ContinueBoard::initNames() {
    // The "new" badge is not listed, although initImages adds it; in this class setNewVisible
    // alone shows and hides it.
    names = {"title", "image", "cost", "costImage"};
    tag = "continueBoardTag";
}

void ContinueBoard::initImages() {
    const MetaManager& meta = services::metaManager();
    SpriteManager& sprites = services::spriteManager();
    eng::Runtime& rt = eng::rt();
    const LayoutRect& field = meta.pos.map;
    const double b = meta.uis.buttonSize;
    const double u = meta.unitSize;
    const StyledBox& score = meta.uis.scoreBoard;

    initTitle();

    eng::Image& fail = rt.newImage(nullptr, sprites.picture(SpriteCatalogue::failPicture), 320,
                                   toFloat(field.y - 0.1 * field.height));
    fail.xScale = fail.yScale = toFloat(6 * u / 512);
    fail.isVisible = false;
    addImage("image", fail);

    // The price row, no nearer the tick below it than the picture above: on a squarish screen the
    // field is short and the usual place would crowd the tick.
    const double pictureBottom = fail.y + fail.height() * fail.yScale / 2;
    const double rowY = std::min(field.y + 0.125 * field.height, (pictureBottom + buttonsTop()) / 2);

    eng::TextStyle style;
    style.text = std::to_string(price);
    style.font = meta.font(1);
    style.fontSize = toFloat(0.75 * b);
    style.align = eng::TextAlign::Left;
    style.fill = eng::Color{1, 1, 1, 1};
    style.embossed = true;
    style.highlight = eng::Color{1, 1, 1, 1};
    style.shadow = eng::Color{1, 1, 1, 1};
    eng::Text& cost = rt.newText(nullptr, style, toFloat(320 - 0.25 * 0.75 * b), toFloat(rowY));
    cost.anchorX = 0;  // the price grows to the right of the coin
    cost.isVisible = false;
    addImage("cost", cost);

    if (eng::Sprite* coin = sprites.getSprite("coin", nullptr, toFloat(320 - 0.75 * b), toFloat(rowY))) {
        coin->xScale = coin->yScale = toFloat(0.75 * b / coin->width());
        coin->isVisible = false;
        addImage("costImage", *coin);
    }

    if (eng::Sprite* badge =
            sprites.getSprite("heading", nullptr, toFloat(score.x + score.width / 2), toFloat(score.y))) {
        badge->setSequence("new");
        badge->xScale = badge->yScale = toFloat(3 * score.width / titleFrameWidth);
        badge->rotation = -15;
        badge->isVisible = false;
        addImage("new", *badge);
    }
}

// Sets the cost that pressButton charges, so it has to run before a press can count.
void ContinueBoard::beforeBoard() {
    cost_ = price;
    if (auto* text = dynamic_cast<eng::Text*>(image("cost"))) {
        text->setText(std::to_string(cost_));
    }
}

void ContinueBoard::completeBoard() {
    // Ends a running blink, as the badge uses the same tag. It must come before checkBest, or it
    // would cancel the blink just started there.
    eng::rt().tweens().cancel(tag);
    if (!isVisible) {
        setNewVisible(false);
        // Any target but "yes" leads to Change, including the initial "none".
        engine->engine->setStatus(target == "yes" ? games::GameStatus::Continue : games::GameStatus::Change);
        return;
    }
    checkBest();
    isCompleted = true;
}

void ContinueBoard::checkBest() {
    // The saved best is still the one from before this game: a new best is saved only when it ends.
    if (services::userManager().gameNumber("best") < engine->scoreBoard->score) {
        services::soundManager().sound("new1");
        setNewVisible(true);
    }
}

void ContinueBoard::setNewVisible(bool flag) {
    eng::DisplayObject* badge = image("new");
    if (!badge) {
        return;
    }
    // A blink cancelled midway can leave the badge partly faded, so full opacity is restored
    // first.
    badge->alpha = 1;
    badge->isVisible = flag;
    badge->toFront();
    if (flag) {
        eng::rt().tweens().blink(*badge, blinkMs, 0, tag);
    }
}

void ContinueBoard::setCoverVisible(bool flag) {
    if (flag) {
        services::cover().setCoverVisible(true);
    }
}

void ContinueBoard::pressButton(int index) {
    if (index < 1 || index > static_cast<int>(buttonNames.size())) {
        return;
    }
    target = buttonNames[static_cast<std::size_t>(index - 1)];
    if (target == "yes") {
        if (!services::coin().costCoin(cost_)) {
            // Not enough coins: the player is told, and may still decline.
            services::metaManager().showError("coin");
            return;
        }
        UserManager& user = services::userManager();
        user.continueGame(cost_);
        if (GameAnalytics* analytics = services::findGameAnalytics()) {
            analytics->design("continue:count" + std::to_string(user.gameNumber("continue")));
        }
    } else if (target == "no") {
        services::coin().rewardCoin(engine->scoreBoard->score);
    }
    // A "not enough coins" still fading would stay behind on the empty panel.
    services::metaManager().hideErrors();
    setBoardVisible(false);
}

nlohmann::json ContinueBoard::dumpState() const {
    return {{"isVisible", isVisible}, {"isCompleted", isCompleted}, {"target", target}, {"cost", cost_}};
}

}  // namespace game::gameuis
