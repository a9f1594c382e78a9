#include "Classes/Commons/Coin.h"

#include <algorithm>

#include "Classes/Commons/ToFloat.h"
#include "Classes/Data/Services.h"
#include "engine/Runtime.h"

namespace game {

Coin::Coin(std::string name) : name_(std::move(name)) {
    const MetaManager& meta = services::metaManager();
    const StyledBox& box = meta.uis.coin;
    eng::Runtime& rt = eng::rt();

    eng::Rect& base = rt.newRoundedRect(nullptr, toFloat(box.x), toFloat(box.y), toFloat(box.width),
                                        toFloat(box.height), toFloat(box.radius));
    base.strokeWidth = toFloat(box.stroke);
    base.fill = eng::Color::rgb255(18, 18, 24);
    base.stroke = eng::Color::grey(0.5f);
    base_ = base.refAs<eng::Rect>();

    // A box 40 high gives an icon 30 high, centred 18 in from the left edge, which leaves a gap of
    // 3.
    const double side = 0.75 * box.height;
    eng::Sprite* icon = services::spriteManager().getSprite(
        "coin", nullptr, toFloat(box.x - box.width / 2 + 0.6 * side), toFloat(box.y));
    if (icon) {
        imageScale_ = toFloat(side / icon->width());
        icon->xScale = icon->yScale = imageScale_;
        image_ = icon->refAs<eng::Sprite>();
    }

    eng::TextStyle style;
    style.font = meta.font(1);
    style.fontSize = toFloat(0.5 * box.height);
    style.align = eng::TextAlign::Right;
    eng::Text& text =
        rt.newText(nullptr, style, toFloat(box.x + box.width / 2 - 0.125 * box.height), toFloat(box.y));
    // Pins the right edge, so a longer number grows to the left, towards the icon.
    text.anchorX = 1;
    text_ = text.refAs<eng::Text>();

    loadCount();
    showCount();
}

void Coin::loadCount() {
    // The saved coins include rewards still in flight; the counter reaches them when they land.
    target_ = std::max<std::int64_t>(0, services::userManager().gameNumber("coin") - pending_);
    // Jumps without counting. A step still waiting on the timer then goes past the target and is
    // set back to it.
    count_ = target_;
}

void Coin::saveCoins() {
    // `addCount` caps `target_` alone; with `pending_` added the sum can still pass the limit, so
    // it is capped here too.
    services::userManager().setGame("coin", std::min<std::int64_t>(target_ + pending_, UserManager::maxWhole));
}

void Coin::showCount() {
    if (auto* text = text_.get()) {
        text->setText(std::to_string(count_));
    }
}

void Coin::toFront() {
    for (eng::DisplayObject* object :
         {static_cast<eng::DisplayObject*>(base_.get()), static_cast<eng::DisplayObject*>(image_.get()),
          static_cast<eng::DisplayObject*>(text_.get())}) {
        if (object) {
            object->isVisible = true;
            object->toFront();
        }
    }
}

void Coin::startPlay() {
    toFront();
    loadCount();
    showCount();
}

bool Coin::costCoin(int cost) {
    // Compares with `target_`, not the shown `count_`: a cost still being counted down cannot be
    // spent twice, and rewards in flight cannot be spent before they land. A cost equal to the
    // total is accepted and leaves 0.
    if (cost > target_) {
        return false;
    }
    addCount(-cost);
    return true;
}

void Coin::addCount(int delta) {
    eng::TweenManager& tweens = eng::rt().tweens();
    // The tag covers both the icon's pulse and the step timer. Without this, an older timer would
    // go on stepping beside the new one with the shared `gap_`.
    tweens.cancel(tag());

    if (auto* icon = image_.get()) {
        // Works from the stored scale, not the current one, so a pulse that is cut short does not
        // leave the icon larger.
        icon->xScale = icon->yScale = 2 * imageScale_;
        eng::TweenProps back;
        back.xScale = back.yScale = imageScale_;
        eng::TweenOptions options;
        options.delay = 50;
        options.time = 100;
        options.tag = tag();
        tweens.to(*icon, back, std::move(options));
    }

    // Coins stay a whole number a 32-bit signed integer can hold, so the save file stays valid.
    target_ = std::clamp<std::int64_t>(target_ + delta, 0, UserManager::maxWhole);
    saveCoins();

    const std::int64_t distance = target_ - count_;
    // Rounds away from zero, so only a distance of 0 gives a gap of 0. A distance of 95 gives (95
    // + 9) / 10 = 10: nine steps reach 90 and the tenth stops at 95. A distance of -3 gives -1 and
    // three steps.
    gap_ = distance > 0 ? (distance + 9) / 10 : -((-distance + 9) / 10);
    if (gap_ == 0) {
        return;
    }
    step();
}

void Coin::step() {
    count_ += gap_;
    const bool arrived = gap_ > 0 ? count_ >= target_ : count_ <= target_;
    if (arrived) {
        // The last step may overshoot, since the gap was rounded up.
        count_ = target_;
    }
    showCount();
    if (!arrived) {
        eng::rt().tweens().after(stepMs, [this] { step(); }, tag());
    }
}

void Coin::rewardCoin(int amount) {
    // The coins are the player's from this moment: on disk at once, so an app ended during the
    // flight keeps them. The counter still shows them only when the coin lands.
    pending_ += amount;
    saveCoins();
    const MetaManager& meta = services::metaManager();
    const LayoutRect& field = meta.pos.map;
    const double unit = meta.unitSize;
    eng::Runtime& rt = eng::rt();
    SpriteManager& sprites = services::spriteManager();

    // With field.y = 300 and a height of 400, the coin and the text start at 400 and end at 260.
    const double startY = field.y + 0.25 * field.height;
    const double topY = field.y - 0.1 * field.height;
    auto rise = [&rt, topY](eng::DisplayObject& object) {
        eng::TweenProps props;
        props.y = toFloat(topY);
        eng::TweenOptions options;
        options.time = 1200;
        // Captures a ref, not the object, which may have been removed before the tween ends.
        options.onComplete = [ref = object.ref()] {
            if (auto* o = ref.get()) {
                o->removeSelf();
            }
        };
        rt.tweens().to(object, props, std::move(options));
    };

    if (eng::Sprite* rising =
            sprites.getSprite("coin", nullptr, toFloat(field.x - unit / 2), toFloat(startY))) {
        rising->xScale = rising->yScale = toFloat(unit / rising->width());
        rising->play();
        rise(*rising);
    }
    eng::TextStyle style;
    style.text = "+";
    style.text += std::to_string(amount);  // GCC 12 flags "+" + to_string(...) at -O2 (-Wrestrict)
    style.font = meta.font(1);
    style.fontSize = toFloat(unit);
    style.fill = eng::Color{1, 1, 1, 1};
    rise(rt.newText(nullptr, style, toFloat(field.x + unit), toFloat(startY)));

    // A second coin, hidden at the point where the rising one is removed after 1200 ms; it takes
    // over from there at twice the size.
    eng::Sprite* flying = sprites.getSprite("coin", nullptr, toFloat(field.x - unit / 2), toFloat(topY));
    if (!flying) {
        // No coin picture at all: still pay out at the same moment.
        rt.tweens().after(2000, [this, amount] { landReward(amount); });
        return;
    }
    flying->xScale = flying->yScale = toFloat(2 * unit / flying->width());
    flying->isVisible = false;
    flying->play();

    const eng::Sprite* icon = image_.get();
    const float iconX = icon ? icon->x : toFloat(meta.uis.coin.x);
    const float iconY = icon ? icon->y : toFloat(meta.uis.coin.y);

    // The flight is timed from the call by delays, so the coins land exactly 2000 ms after it.
    rt.tweens().to(*flying, {}, {1200, 0, eng::Easing::Linear, {}, [ref = flying->ref()] {
                                     // The tween has no properties to change and serves as a 1200
                                     // ms timer for this call.
                                     if (auto* o = ref.get()) {
                                         o->isVisible = true;
                                         services::soundManager().sound("upgrade1");
                                     }
                                 }});
    // x and y need separate tweens because their easings differ: `InBack` first draws y away from
    // the icon while x moves evenly, which bends the path.
    eng::TweenProps flyX;
    flyX.x = iconX;
    rt.tweens().to(*flying, flyX, {800, 1200, eng::Easing::Linear, {}, {}});
    eng::TweenProps flyY;
    flyY.y = iconY;
    rt.tweens().to(*flying, flyY, {800, 1200, eng::Easing::InBack, {}, [this, amount, ref = flying->ref()] {
                                       services::soundManager().sound("coin1");
                                       // Outside the check on the sprite, so the payout does not
                                       // depend on the picture still being there.
                                       landReward(amount);
                                       if (auto* o = ref.get()) {
                                           o->removeSelf();
                                       }
                                   }});
}

void Coin::landReward(int amount, std::optional<double> giveUpAt) {
    // The counter shows a total only once its save is in lasting storage (a browser commits a save a
    // moment after it is written): what the player sees counted in is never lost to a crash. A storage
    // that never answers holds it back no longer than storeDeadlineMs.
    eng::Runtime& rt = eng::rt();
    const double deadline = giveUpAt.value_or(rt.now() + storeDeadlineMs);
    if (!rt.backend().savesStored() && rt.now() < deadline) {
        rt.tweens().after(storeCheckMs, [this, amount, deadline] { landReward(amount, deadline); });
        return;
    }
    pending_ -= amount;
    addCount(amount);
}

}  // namespace game
