/*
 * Draws a button as one sprite and switches its frame, visibility and opacity. `init` must run
 * first: it makes the sprite that `sprite()` hands to the other methods, which throw once the
 * image is gone. `isVisible_` is kept apart from the sprite's own flag because the two differ
 * after an animated hide.
 */
#include "Classes/Commons/Button.h"

#include <stdexcept>

#include "Classes/Data/Services.h"
#include "engine/Runtime.h"

namespace game {

Button::Button(std::string name) : name_(std::move(name)) {}

Button::~Button() {
    if (eng::Sprite* image = image_.get()) {
        image->removeSelf();
    }
}

void Button::init() {
    eng::Sprite* image = services::spriteManager().getSprite("button", nullptr, static_cast<float>(x),
                                                             static_cast<float>(y));
    if (!image) {
        throw std::logic_error("the sprite sheet \"button\" is not loaded");
    }
    image->setSequence(name_);
    // Height alone sets the scale, so the face stays square: h = 64 gives 64 / 128 = 0.5.
    image->xScale = image->yScale = static_cast<float>(h / sheetFrameSize);
    image->isVisible = false;
    image_ = image->refAs<eng::Sprite>();
}

eng::Sprite& Button::sprite() const {
    eng::Sprite* image = image_.get();
    if (!image) {
        throw std::logic_error("button \"" + name_ + "\" has lost its image");
    }
    return *image;
}

void Button::setSelected(bool flag) {
    sprite().setFrame(flag ? 2 : 1);
}

bool Button::isSelected(double, double) const {
    return false;
}

void Button::setVisible(bool flag) {
    isVisible_ = flag;
    sprite().isVisible = flag;
}

void Button::setButtonVisible(bool flag) {
    isVisible_ = flag;
    eng::Sprite& image = sprite();
    // Set for a hide too, where alpha alone takes the face off the screen; hit tests go by
    // `isVisible_`.
    image.isVisible = true;
    image.alpha = 0;
    image.toFront();
    eng::TweenManager& tweens = eng::rt().tweens();
    // Only the latest fade may decide the opacity, so a quick show after a hide ends shown.
    tweens.cancel(fade_);
    eng::TweenProps props;
    props.alpha = flag ? 1.f : 0.f;
    eng::TweenOptions options;
    options.time = fadeMs;
    fade_ = tweens.to(image, props, std::move(options));
    if (flag) {
        // Virtual, so a variant refreshes its own look each time it is shown.
        loadStatus();
    }
}

void Button::toFront() {
    sprite().toFront();
}

void Button::loadStatus() {
    setSelected(false);
}

}  // namespace game
