/*
 * Lets the player choose one of three pictures, whose number is stored as the "button" option.
 * Opening the board selects the stored choice, a touch on a picture selects and saves another at
 * once, and the close button only hides the board. When the hiding is complete, the home screen
 * returns to Doing and the choice is reported. The pictures can be dropped and built again, while
 * their positions stay.
 */
#include "Classes/Homes/OptionBoard.h"

#include <cmath>
#include <string>

#include "Classes/Data/Services.h"
#include "Classes/Homes/HomeManager.h"
#include "Classes/Homes/UIManager.h"
#include "engine/Sprite.h"

namespace game::homes {

namespace {

constexpr int pictureCount = 3;
constexpr double pictureFrameWidth = 256;  // the "option" sheet's frames are 256 units wide

std::string pictureName(int i) {
    // The same key, "1" to "3", finds a picture in names, pos and images.
    return std::to_string(i);
}

}  // namespace

OptionBoard::OptionBoard(UIManager& owner) : Board("option"), engine(&owner) {}

void OptionBoard::initNames() {
    names.clear();
    for (int i = 1; i <= pictureCount; ++i) {
        names.push_back(pictureName(i));
    }
    buttonNames = {"close"};
}

// With a map 480 high, the pictures are centred at y 176, 320 and 464, each 96 high with gaps of
// 48.
void OptionBoard::initPos() {
    const MetaManager& meta = services::metaManager();
    const double w = meta.pos.map.width, h = meta.pos.map.height;
    for (int i = 1; i <= pictureCount; ++i) {
        pos[pictureName(i)] = {320, 320 + (i - 2) * 0.3 * h, 0.5 * w, 0.2 * h};
    }
    pos["closeButton"] = {320 + 0.375 * w, 320 - 0.5 * h, meta.uis.buttonSize, meta.uis.buttonSize};
}

void OptionBoard::initImages() {
    SpriteManager& sprites = services::spriteManager();
    for (int i = 1; i <= pictureCount; ++i) {
        const std::vector<double>& p = pos.at(pictureName(i));
        eng::Sprite* picture = sprites.getSprite("option", nullptr, static_cast<float>(p[0]), static_cast<float>(p[1]));
        if (!picture) {
            continue;
        }
        picture->setSequence(i);
        // The scale comes from the width alone: a box 160 wide gives 160 / 256 = 0.625. The box
        // height serves only the touch test.
        picture->xScale = picture->yScale = static_cast<float>(p[2] / pictureFrameWidth);
        picture->isVisible = false;
        addImage(pictureName(i), *picture);
    }
}

void OptionBoard::holdPictures() {
    // Picture 1 stands for the whole set: while it is held, nothing is built.
    if (!image(pictureName(1))) {
        initImages();
    }
}

void OptionBoard::letPicturesGo() {
    for (int i = 1; i <= pictureCount; ++i) {
        if (auto held = images.find(pictureName(i)); held != images.end()) {
            if (eng::DisplayObject* picture = held->second.get()) {
                picture->removeSelf();
            }
            // The entry must go too, since holdPictures looks for it to decide whether to build
            // again.
            images.erase(held);
        }
    }
}

void OptionBoard::beforeBoard() {
    const nlohmann::json& stored = services::userManager().getOption("button");
    int mode = defaultMode;
    // The type is tested first because get<int> throws on null or text. A missing or out-of-range
    // value leaves defaultMode, which setSelectOption then stores.
    if (stored.is_number_integer() && stored.get<int>() >= 1 && stored.get<int>() <= pictureCount) {
        mode = stored.get<int>();
    }
    setSelectOption(mode);
}

void OptionBoard::setSelectOption(int i) {
    for (int k = 1; k <= pictureCount; ++k) {
        eng::DisplayObject* object = image(pictureName(k));
        // The kind check makes the cast below valid; a picture that could not be made is passed
        // over.
        if (object && object->kind() == eng::DisplayObject::Kind::Sprite) {
            static_cast<eng::Sprite*>(object)->tint = k == i ? eng::Color::grey(1) : eng::Color::grey(0.5f);
        }
    }
    selectedIndex = i;
    services::userManager().setOptions("button", i);
}

void OptionBoard::beganTouch(double x, double y) {
    Board::beganTouch(x, y);
    // A picture is chosen at touch-down: no release and no sound needed.
    for (int i = 1; i <= pictureCount; ++i) {
        const std::vector<double>& p = pos.at(pictureName(i));
        // Edges count as inside: a box of 160 by 96 centred at (320, 176) takes x 240 to 400 and y
        // 128 to 224.
        if (std::abs(p[0] - x) <= p[2] / 2 && std::abs(p[1] - y) <= p[3] / 2) {
            setSelectOption(i);
            return;
        }
    }
}

void OptionBoard::pressButton(int index) {
    (void)index;  // the close button is the only one
    setBoardVisible(false);
}

void OptionBoard::completeBoard() {
    // isVisible tells a finished opening from a finished closing; only the closing goes on to
    // change the status.
    if (isVisible) {
        isCompleted = true;
        return;
    }
    engine->engine().setStatus(HomeStatus::Doing);
    services::gameAnalytics().design("option:option" + std::to_string(selectedIndex));
}

}  // namespace game::homes
