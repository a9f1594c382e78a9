#include "Classes/Commons/Cover.h"

#include "Classes/Commons/ToFloat.h"
#include "Classes/Data/Services.h"
#include "engine/Runtime.h"

namespace game {

Cover::Cover() {
    const MetaManager& meta = services::metaManager();
    eng::Runtime& rt = eng::rt();

    const LayoutRect& frame = meta.pos.frame;
    eng::Rect& cover = rt.newRoundedRect(nullptr, toFloat(frame.x), toFloat(frame.y), toFloat(frame.width),
                                         toFloat(frame.height), 1);
    cover.strokeWidth = 1;
    cover.fill = eng::Color::grey(0.9f);
    // Its edge lies on the screen's edge: a stroke of another colour would frame the screen in a line.
    cover.stroke = cover.fill;
    cover.isVisible = false;
    cover_ = cover.refAs<eng::Rect>();

    const LayoutRect box = panel(meta);
    const double edge = 0.005 * box.height;
    eng::Rect& base = rt.newRoundedRect(nullptr, toFloat(box.x), toFloat(box.y), toFloat(box.width),
                                        toFloat(box.height), toFloat(edge));
    base.strokeWidth = toFloat(edge);
    base.fill = eng::Color::rgb255(21, 134, 247);
    base.stroke = eng::Color::grey(0.25f);
    base.isVisible = false;
    base_ = base.refAs<eng::Rect>();
}

LayoutRect Cover::panel(const MetaManager& meta) {
    const LayoutRect& field = meta.pos.map;
    return LayoutRect::centred(field.x, field.y, 0.75 * field.width, field.height);
}

void Cover::setCoverVisible(bool show) {
    eng::Rect* cover = cover_.get();
    eng::Rect* base = base_.get();
    if (!cover || !base) {
        return;
    }
    // The layer keeps its last opacity: the very first show finds it already at 1, later ones fade in
    // from 0, and a hide before any show starts from full opacity.
    cover->isVisible = true;
    cover->toFront();
    base->toFront();
    base->isVisible = show;

    eng::TweenProps props;
    props.alpha = show ? 1.f : 0.f;
    eng::TweenOptions options;
    options.time = fadeMs;
    options.onComplete = [this, show] {
        if (auto* c = cover_.get()) {
            c->isVisible = show;
        }
        if (auto* b = base_.get()) {
            b->isVisible = show;
        }
    };
    eng::rt().tweens().to(*cover, props, std::move(options));
}

}  // namespace game
