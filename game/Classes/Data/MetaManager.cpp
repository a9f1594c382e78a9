#include "Classes/Data/MetaManager.h"

#include <algorithm>

#include "Classes/Data/Services.h"
#include "engine/Runtime.h"

namespace game {

namespace {

// The play field's nominal size and margins: a field 640 wide and 1.4 times as high, with room above
// and below for the top bar and the d-pad.
constexpr double kFieldWidth = 640;
constexpr double kFieldAspect = 1.4;
constexpr double kPhoneMargin = 110;
constexpr double kPadMargin = 80;
constexpr double kPhoneTile = 64;
constexpr double kPhoneUnit = 50;

}  // namespace

MetaManager::MetaManager() {
    const eng::DeviceInfo& device = eng::rt().device().info();
    measure(device.visibleWidth, device.visibleHeight, device.safeWidth, device.safeHeight);
}

void MetaManager::measure(double visibleWidth, double visibleHeight, double safeWidth, double safeHeight) {
    aw = visibleWidth;
    ah = visibleHeight;
    sw = safeWidth;
    sh = safeHeight;
    x0 = y0 = 320;

    pos.frame = LayoutRect::centred(x0, y0, aw, ah);

    // A phone has room for the whole nominal field between the margins; a squarer screen shrinks the
    // field to its visible height (the bars may then overlap the safe area's edges a little).
    double fieldWidth = kFieldWidth;
    double fieldHeight = kFieldWidth * kFieldAspect;
    if (2 * kPhoneMargin + fieldHeight <= sh) {
        mode = "phone";
        tileSize = kPhoneTile;
        unitSize = kPhoneUnit;
    } else {
        mode = "pad";
        fieldHeight = ah - 2 * kPadMargin;
        fieldWidth = fieldHeight / kFieldAspect;
        unitSize = kPhoneUnit * fieldWidth / kFieldWidth;
        tileSize = kPhoneTile * fieldWidth / kFieldWidth;
    }
    pos.map = LayoutRect::centred(x0, y0, fieldWidth, fieldHeight);

    pos.team1 = {x0, y0 - 0.2 * sh, 6 * tileSize, 4 * tileSize};
    pos.team2 = {x0, y0 + 0.2 * sh, 6 * tileSize, 4 * tileSize};
    tiles.map = LayoutRect::centred(pos.team1.x, (pos.team1.y + pos.team2.y) / 2, pos.team1.width,
                                    (pos.team2.y - pos.team1.y) + pos.team1.height);

    const bool phone = mode == "phone";
    uis.buttonSize = phone ? 60 : 40;
    const double stroke = phone ? 2 : 1;
    const double radius = phone ? 5 : 3;
    const double bar = phone ? 50 : 30;

    // Midway between the top of the safe area and the upper reference box, raised by half a tile.
    hudLine = ((y0 - sh / 2) + (pos.team1.y - pos.team1.height / 2)) / 2 - tileSize / 2;
    const double left = x0 - aw / 2;
    const double right = x0 + aw / 2;
    uis.levelbase = {left + bar, hudLine, bar, bar, stroke, stroke};
    uis.scoreBoard = {left + 1.25 * bar, hudLine, 2 * bar, bar, radius, stroke};
    uis.heart = {x0 - aw / 4, hudLine, 3 * bar, bar, bar / 8, bar / 16};
    uis.pauseButton = {right - 0.75 * bar, hudLine, bar, bar};
    uis.coin = {uis.pauseButton.x - 2.5 * bar, hudLine, 3.5 * bar, bar, radius, stroke};

    fonts = {"Fonts/1.ttf"};
    maxCounts.map = 20;
}

double MetaManager::pictureScale() const {
    // The boards, their headings and the home titles keep sizes of their own on a squarer screen, at
    // most three quarters of a phone's (30 for 40, 300 for 400, buttons 40 for 60).
    constexpr double kPadBoardShare = 0.75;
    return mode == "phone" ? 1 : std::max(unitSize / kPhoneUnit, kPadBoardShare);
}

std::string MetaManager::font(int index) const {
    if (index < 1 || index > static_cast<int>(fonts.size())) {
        return {};
    }
    return fonts[static_cast<std::size_t>(index - 1)];
}

void MetaManager::showError(const std::string& kind) {
    services::soundManager().sound("error1");
    const std::string message =
        services::propertyManager().getProperty("script", kind + "Error", services::userManager().getCurLang());

    eng::TextStyle style;
    style.text = message;
    style.font = font(1);
    style.fontSize = static_cast<float>(0.5 * uis.buttonSize);
    style.fill = eng::Color{0, 0, 0, 1};
    style.embossed = true;
    style.highlight = eng::Color{1, 1, 1, 1};
    style.shadow = eng::Color{1, 1, 1, 1};
    eng::Text& text = eng::rt().newText(nullptr, style, static_cast<float>(x0),
                                        static_cast<float>(y0 - 0.25 * pos.map.height));
    text.alpha = 1;
    std::erase_if(errors_, [](const eng::Ref<eng::DisplayObject>& error) { return !error.get(); });
    errors_.push_back(text.ref());

    // Each flash fades and removes itself, so overlapping calls never touch each other's text.
    eng::TweenOptions fade;
    fade.time = 1000;
    fade.easing = eng::Easing::InQuint;
    fade.onComplete = [ref = text.ref()] {
        if (auto* object = ref.get()) {
            object->removeSelf();
        }
    };
    eng::TweenProps props;
    props.alpha = 0.f;
    eng::rt().tweens().to(text, props, std::move(fade));
}

void MetaManager::hideErrors() {
    for (const eng::Ref<eng::DisplayObject>& error : errors_) {
        if (eng::DisplayObject* object = error.get()) {
            object->removeSelf();
        }
    }
    errors_.clear();
}

}  // namespace game
