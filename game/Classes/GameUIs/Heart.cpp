/*
 * Shows the poison level as a red bar beside a heart and passes it on to the snake. lifesum runs
 * from 0 to lifegap; addPoison turns a caught kind into a step, and addLife applies it, sets the
 * snake's speed level and calls setDead when the level is full. showLife must follow each change
 * of the level, because the bar is not updated by itself.
 */
#include "Classes/GameUIs/Heart.h"

#include <algorithm>

#include "Classes/Data/Services.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/UIManager.h"
#include "Classes/Games/UnitManager.h"
#include "Classes/Units/Snake.h"

namespace game::gameuis {

namespace {

eng::Rect& gaugeRect(const StyledBox& box) {
    eng::Rect& rect = eng::rt().newRoundedRect(nullptr, static_cast<float>(box.x), static_cast<float>(box.y),
                                               static_cast<float>(box.width), static_cast<float>(box.height),
                                               static_cast<float>(box.radius));
    rect.anchorX = 0;  // grows to the right from its left edge
    rect.strokeWidth = static_cast<float>(box.stroke);
    return rect;
}

}  // namespace

Heart::Heart(games::UIManager* engine, std::string name) : engine(engine), name(std::move(name)) {
    const StyledBox& layout = services::metaManager().uis.heart;
    pos.image = {layout.x, layout.y, 1.5 * layout.height};
    // For a layout height of 40 the gauge starts 14 units right of the heart's position and is 10
    // thick. Bar and frame share this box, and the frame's fill has zero alpha, so the bar is seen
    // through it.
    pos.base = {layout.x + 0.35 * layout.height, layout.y, layout.width, 0.25 * layout.height, layout.radius,
                layout.stroke};
    pos.bar = pos.frame = pos.base;

    eng::Rect& base = gaugeRect(pos.base);
    base.fill = {0, 0, 0, 1};
    base_ = base.refAs<eng::Rect>();
    eng::Rect& bar = gaugeRect(pos.bar);
    bar.fill = {1, 0, 0, 1};
    bar_ = bar.refAs<eng::Rect>();
    eng::Rect& frame = gaugeRect(pos.frame);
    frame.fill = {1, 1, 1, 0};
    frame.stroke = {1, 1, 1, 1};
    frame_ = frame.refAs<eng::Rect>();

    if (eng::Sprite* sprite = services::spriteManager().getSprite("heart", nullptr, static_cast<float>(pos.image.x),
                                                                  static_cast<float>(pos.image.y))) {
        sprite->xScale = sprite->yScale = static_cast<float>(normalScale());
        image_ = sprite->refAs<eng::Sprite>();
    }
}

Heart::~Heart() {
    // The casts give the braced list a single element type; Rect and Sprite pointers mixed would
    // not compile. A reference whose object is gone yields null and is skipped.
    for (eng::DisplayObject* object : {static_cast<eng::DisplayObject*>(base_.get()),
                                       static_cast<eng::DisplayObject*>(bar_.get()),
                                       static_cast<eng::DisplayObject*>(frame_.get()),
                                       static_cast<eng::DisplayObject*>(image_.get())}) {
        if (object) {
            object->removeSelf();
        }
    }
}

// Asked for anew at each use instead of being stored. It may be null, so callers check it.
units::Snake* Heart::snake() const { return engine->engine->unitManager->getSnake(); }

void Heart::startPlay() {
    lifegap = 10;
    lifesum = 0;
    // Makes all parts visible, the bar too, so showLife has to come afterwards to hide the bar at
    // level 0.
    setVisible(true);
    showLife();
}

void Heart::addPoison(const std::string& kind) {
    const units::Snake* current = snake();
    // A heart may still be in flight when the snake dies; landing then must not change the level.
    if (!current || !current->isAlive || current->mode != units::SnakeMode::Alive) {
        return;
    }
    // "arrow" lowers the level by one and "poison" raises it; other kinds do nothing.
    if (kind == "arrow") {
        addLife(-1);
    } else if (kind == "poison") {
        addLife(1);
    }
}

void Heart::addLife(int delta) {
    // At 0 an arrow leaves the level at 0. From 9 a poison gives 10, which equals the lifegap set
    // in startPlay and so calls setDead.
    lifesum = std::clamp(lifesum + delta, 0, lifegap);
    if (units::Snake* current = snake()) {
        current->setSpeedLevel(lifesum);
        if (lifesum == lifegap) {
            current->setDead(false);
        }
    }
    effectAdd();
    showLife();
}

void Heart::showLife() {
    if (eng::Rect* rect = bar_.get()) {
        // The cast avoids integer division, which would give 0 for every level below lifegap.
        // Level 3 of 10 on a bar 200 wide gives 60.
        rect->w = static_cast<float>(static_cast<double>(lifesum) / lifegap * pos.bar.width);
        rect->isVisible = lifesum > 0;
    }
}

void Heart::effectAdd() {
    eng::TweenManager& tweens = eng::rt().tweens();
    // Stops an earlier pulse, whose way back would otherwise pull against the new growth.
    tweens.cancel(tag);
    eng::Sprite* sprite = image_.get();
    if (!sprite) {
        return;
    }
    const auto normal = static_cast<float>(normalScale());
    eng::TweenProps grow;
    // Both targets come from the normal scale, not the current one, so quick repeats never add up
    // to an ever larger heart.
    grow.xScale = grow.yScale = normal * 2;
    tweens.to(*sprite, grow, {50, 0, eng::Easing::Linear, tag, {}});
    eng::TweenProps back;
    back.xScale = back.yScale = normal;
    // The delay of 50 ms equals the length of the growth, so shrinking starts just as the heart
    // reaches double size.
    tweens.to(*sprite, back, {600, 50, eng::Easing::InBack, tag, {}});
}

void Heart::continueHeart() {
    lifesum = lifegap;
    showLife();
}

void Heart::setVisible(bool flag) {
    for (eng::DisplayObject* object : {static_cast<eng::DisplayObject*>(base_.get()),
                                       static_cast<eng::DisplayObject*>(bar_.get()),
                                       static_cast<eng::DisplayObject*>(frame_.get()),
                                       static_cast<eng::DisplayObject*>(image_.get())}) {
        if (object) {
            object->isVisible = flag;
        }
    }
}

}  // namespace game::gameuis
