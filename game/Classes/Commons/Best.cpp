/*
 * Creates the label for the saved best score beside the coin counter and refreshes it from the
 * user data when play starts. The label is reached through a reference that may have gone empty,
 * so every access checks it first.
 */
#include "Classes/Commons/Best.h"

#include <string>

#include "Classes/Data/Services.h"
#include "engine/Runtime.h"

namespace game {

Best::Best() {
    const MetaManager& meta = services::metaManager();
    const StyledBox& coin = meta.uis.coin;
    eng::TextStyle style;
    style.font = meta.font(1);
    style.fontSize = static_cast<float>(0.7 * coin.height);
    style.align = eng::TextAlign::Right;
    style.fill = eng::Color::rgb255(21, 134, 247);
    style.embossed = true;
    style.highlight = eng::Color{0, 0, 0, 1};
    style.shadow = eng::Color{0, 0, 0, 1};
    // The right edge keeps a gap of 0.175 coin heights: with the coin at x 700, 100 wide and 40
    // high, it lies at 643.
    eng::Text& text = eng::rt().newText(nullptr, style, static_cast<float>(coin.x - coin.width / 2 - 0.175 * coin.height),
                                        static_cast<float>(coin.y));
    text.anchorX = 1;
    text_ = text.refAs<eng::Text>();
    count_ = services::userManager().gameNumber("best");
    showCount();
}

void Best::showCount() {
    if (auto* text = text_.get()) {
        text->setText("BEST:" + std::to_string(count_));
    }
}

void Best::startPlay() {
    setVisible(true);
    count_ = services::userManager().gameNumber("best");
    showCount();
}

void Best::setVisible(bool visible) {
    if (auto* text = text_.get()) {
        text->isVisible = visible;
        text->toFront();
    }
}

}  // namespace game
