/*
 * Flies a heart sprite to the heart meter and changes the level there on landing. Two tweens of
 * equal length move x and y, and the end of the second calls land(). Without a sprite there is no
 * flight, and the level stays as it is.
 */
#include "Classes/GameUIs/EffectHeart.h"

#include "Classes/Data/Services.h"
#include "Classes/GameUIs/Heart.h"
#include "Classes/Games/UIManager.h"

namespace game::gameuis {

EffectHeart::EffectHeart(games::UIManager* engine, double x, double y, std::string name)
    : engine(engine), name(std::move(name)) {
    eng::Sprite* sprite =
        services::spriteManager().getSprite("heart", nullptr, static_cast<float>(x), static_cast<float>(y));
    if (!sprite) {
        return;
    }
    // The parameter has been moved from by now, so the member must be read.
    sprite->setSequence(this->name);
    sprite->xScale = sprite->yScale = static_cast<float>(services::metaManager().unitSize / 32);
    image_ = sprite->refAs<eng::Sprite>();

    const Anchor& target = engine->heart->pos.image;
    eng::TweenManager& tweens = eng::rt().tweens();
    eng::TweenProps across;
    across.x = static_cast<float>(target.x);
    tweens.to(*sprite, across, {flightMs, 0, eng::Easing::Linear, {}, {}});
    eng::TweenProps up;
    up.y = static_cast<float>(target.y);
    // Halfway through, x has covered half its way but y only 1/16, which bends the path. Only this
    // tween has a callback, so landing happens once.
    tweens.to(*sprite, up, {flightMs, 0, eng::Easing::InQuart, {}, [this] { land(); }});
}

EffectHeart::~EffectHeart() {
    if (eng::Sprite* sprite = image_.get()) {
        sprite->removeSelf();
    }
}

void EffectHeart::land() {
    services::soundManager().sound("item2");
    engine->heart->addPoison(name);
    if (eng::Sprite* sprite = image_.get()) {
        sprite->removeSelf();
    }
}

}  // namespace game::gameuis
