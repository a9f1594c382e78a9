/*
 * Represents one segment of the snake: its position and size, plus the sprite that shows them. The
 * constructor creates the sprite in the snake's group, setPos moves both together, effectBody
 * makes the segment swell briefly, and clearSelf removes the sprite.
 */
#include "Classes/Units/Body.h"

#include "Classes/Data/Services.h"
#include "Classes/Units/Snake.h"

namespace game::units {

Body::Body(Snake* engine, int index, double x, double y, double size)
    : engine(engine), index(index), tag("body" + std::to_string(index) + "Tag"), x(x), y(y), size(size) {
    eng::Sprite* sprite = services::spriteManager().getSprite("body", engine->group, static_cast<float>(x),
                                                              static_cast<float>(y));
    if (!sprite) {
        // The segment remains usable without a sprite; the other methods check image_ first.
        return;
    }
    sprite->xScale = sprite->yScale = static_cast<float>(normalScale());
    sprite->hasBrightness = true;
    // Behind the head and every older segment, so the head always lies on top.
    sprite->toBack();
    image_ = sprite->refAs<eng::Sprite>();
}

void Body::setPos(Point point) {
    // The logical position is updated even when there is no sprite to move.
    x = point.x;
    y = point.y;
    if (eng::Sprite* sprite = image_.get()) {
        sprite->x = static_cast<float>(x);
        sprite->y = static_cast<float>(y);
        sprite->intensity = static_cast<float>(engine->getIntensity(index));
    }
}

void Body::effectBody() {
    eng::Sprite* sprite = image_.get();
    if (!sprite) {
        return;
    }
    eng::TweenManager& tweens = eng::rt().tweens();
    // Stops a swell still running, so two tweens never pull at the same scale.
    tweens.cancel(tag);
    const auto normal = static_cast<float>(normalScale());
    // Starts from the normal scale, not the current one, so repeated calls do not add up: 0.5
    // jumps to 0.75 and shrinks back to 0.5.
    sprite->xScale = sprite->yScale = normal * 1.5f;
    eng::TweenProps back;
    back.xScale = back.yScale = normal;
    tweens.to(*sprite, back, {150, 50, eng::Easing::Linear, tag, {}});
}

void Body::clearSelf() {
    if (eng::Sprite* sprite = image_.get()) {
        sprite->removeSelf();
    }
}

}  // namespace game::units
