/*
 * Turns touches and direction keys into a direction code in arrow, or in mode 2 into an immediate
 * turn of the snake. The backdrop's listener passes each touch to routeTouch, which picks the
 * receiver by the game's status. In a frame of play applyKeys runs first, the units move next, and
 * update then clears directions meant for that one frame. Between touch events selectedIndex
 * remembers what the finger went down on, and -1 means that it holds nothing.
 */
#include "Classes/Games/ControlManager.h"

#include <cmath>

#include "Classes/Data/Services.h"
#include "Classes/Games/GameBoard.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/UIManager.h"
#include "Classes/Games/UnitManager.h"
#include "Classes/Units/Snake.h"

namespace game::games {

ControlManager::ControlManager(GameManager* engine) : engine(engine) {
    eng::Runtime& runtime = eng::rt();
    const MetaManager& meta = services::metaManager();
    const LayoutBox& pause = meta.uis.pauseButton;
    pos.pauseButton = pause;
    // The size sets the dead zone: deadZone takes half of it, so a unit size of 64 gives a radius
    // of 32.
    pos.touch = {320, 320, meta.unitSize};
    buttonBoxes_["pauseButton"] = {pause.x, pause.y, pause.width, pause.height};

    const LayoutRect& frame = meta.pos.frame;
    eng::Rect& backdrop = runtime.newRect(&engine->baseGroup, static_cast<float>(frame.x), static_cast<float>(frame.y),
                                          static_cast<float>(frame.width), static_cast<float>(frame.height));
    backdrop.fill = eng::Color::grey(0.25f);
    base_ = backdrop.refAs<eng::Rect>();

    const LayoutRect& field = meta.pos.map;
    eng::Rect& ground = runtime.newRect(&engine->baseGroup, static_cast<float>(field.x), static_cast<float>(field.y),
                                        static_cast<float>(field.width), static_cast<float>(field.height));
    ground.fill = {101.f / 255, 202.f / 255, 0, 1};
    map_ = ground.refAs<eng::Rect>();

    // In the root layer, under the frame bands and the HUD made later: only the part over the field shows.
    SpriteManager& sprites = services::spriteManager();
    // Unit size 64 draws the sprites at scale 1, and 128 doubles them.
    const auto scale = static_cast<float>(meta.unitSize / 64);
    for (auto [ref, sequence] : {std::pair{&dpad_, "dpad"}, std::pair{&cursor_, "cursor"}}) {
        // When no sprite is returned the reference stays empty and the controls work without the
        // picture, so later code tests both references.
        if (eng::Sprite* sprite = sprites.getSprite("dpad", nullptr, 320, 320)) {
            sprite->setSequence(sequence);
            sprite->xScale = sprite->yScale = scale;
            sprite->isVisible = false;
            *ref = sprite->refAs<eng::Sprite>();
        }
    }

    buttons["pause"] = Button::make<PressButton>(*this, "pause");
}

// The two sprites were made without a parent group and are therefore removed one by one here,
// while the two rectangles were made inside baseGroup.
ControlManager::~ControlManager() {
    for (eng::DisplayObject* object : {static_cast<eng::DisplayObject*>(dpad_.get()),
                                       static_cast<eng::DisplayObject*>(cursor_.get())}) {
        if (object) {
            object->removeSelf();
        }
    }
}

PressButton* ControlManager::button(const std::string& name) const {
    auto found = buttons.find(name);
    return found == buttons.end() ? nullptr : found->second.get();
}

void ControlManager::attachTouch() {
    if (eng::Rect* backdrop = base_.get()) {
        backdrop->setTouchListener([this](const eng::TouchEvent& event) {
            routeTouch(event);
            return true;
        });
    }
}

// The status is read anew for each event, so a finger that goes down during play and is lifted
// after a board has opened sends its end to the board.
void ControlManager::routeTouch(const eng::TouchEvent& event) {
    switch (engine->status) {
        case GameStatus::Doing: touchListener(event); break;
        case GameStatus::Pause:
            if (GameBoard* board = engine->uiManager->boards.pause.get()) {
                board->touchListener(event);
            }
            break;
        case GameStatus::Result:
            if (GameBoard* board = engine->uiManager->boards.result.get()) {
                board->touchListener(event);
            }
            break;
        default: break;  // dropped
    }
}

void ControlManager::startPlay() {
    // A new game must not inherit a held key, a stored tap or a half-finished touch from the last
    // one; -1 stands for none in all these fields.
    selectedIndex = -1;
    x = y = x0 = y0 = -1;
    arrow = -1;
    keyArrow_ = -1;
    tappedArrow_ = -1;
    keyUnread_ = false;
    if (eng::Rect* backdrop = base_.get()) {
        backdrop->isVisible = true;
    }
    attachTouch();
    for (const std::string& name : buttonNames) {
        buttons[name]->startPlay();
    }
    setButtonVisible(false);
    const nlohmann::json& option = services::userManager().getOption("button");
    // Without a stored number the d-pad mode, 3, is used.
    mode = option.is_number() ? option.get<int>() : 3;
}

void ControlManager::readyPlay() {
    for (const std::string& name : buttonNames) {
        buttons[name]->setVisible(false);
    }
}

// Pause and Result also hide the d-pad, because the end of a touch in progress will go to the
// board and not reach touchListener.
void ControlManager::setStatus(GameStatus next) {
    status = toString(next);
    PressButton& pause = *buttons["pause"];
    switch (next) {
        case GameStatus::Doing:
        case GameStatus::Resume: pause.setButtonVisible(true); break;
        case GameStatus::Pause:
        case GameStatus::Result:
            pause.setButtonVisible(false);
            setDpadVisible(false);
            break;
        case GameStatus::EndGame:
            if (eng::Rect* backdrop = base_.get()) {
                // Touches stay cut off until startPlay attaches the listener again.
                backdrop->setTouchListener(nullptr);
                backdrop->isVisible = false;
            }
            pause.setButtonVisible(false);
            break;
        default: break;
    }
}

void ControlManager::setButtonVisible(bool flag) {
    for (const std::string& name : buttonNames) {
        buttons[name]->setButtonVisible(flag);
    }
}

// Also moves both sprites to the touch origin, so the cursor starts in the centre of the d-pad; x0
// and y0 must be set before the call.
void ControlManager::setDpadVisible(bool flag) {
    for (eng::Sprite* sprite : {dpad_.get(), cursor_.get()}) {
        if (sprite) {
            sprite->isVisible = flag;
            sprite->x = static_cast<float>(x0);
            sprite->y = static_cast<float>(y0);
        }
    }
}

bool ControlManager::isDpadVisible() const {
    const eng::Sprite* sprite = dpad_.get();
    return sprite && sprite->isVisible;
}

// Clearing stores -1 whatever index is given. Only an index from 1 to the number of buttons
// changes a button's look; mapIndex and -1 change selectedIndex alone.
void ControlManager::setSelectedIndex(int index, bool flag) {
    selectedIndex = flag ? index : -1;
    if (index > 0 && index < mapIndex && index <= static_cast<int>(buttonNames.size())) {
        buttons[buttonNames[static_cast<std::size_t>(index - 1)]]->setSelected(flag);
    }
}

void ControlManager::endPlay() { setDpadVisible(false); }

// Drops the touch in progress. Only the word kept here becomes "ended"; routeTouch goes by the
// game's own status, so play goes on taking touches.
void ControlManager::systemEvent() {
    setSelectedIndex(selectedIndex, false);
    status = "ended";
}

void ControlManager::update(double elapsedMs) {
    (void)elapsedMs;
    // A swipe commands exactly one update of the snake, which has run earlier in this frame.
    if (mode == 1) {
        arrow = -1;
    }
    // A key let go before this frame read it has now turned the snake once; its direction ends here.
    if (tappedArrow_ > 0 && mode == 3) {
        arrow = -1;
    }
    tappedArrow_ = -1;
    // The frame has now read the held key, so from here on its release ends the direction at once
    // in keyArrowUp.
    keyUnread_ = false;
}

// A point outside the buttons counts as the play field, so the result is at least 1 and never -1.
// If buttons overlapped, the last one in buttonNames would win.
int ControlManager::getTouchedIndex(double px, double py) const {
    int touched = mapIndex;
    for (std::size_t i = 0; i < buttonNames.size(); ++i) {
        if (buttons.at(buttonNames[i])->isSelected(px, py)) {
            touched = static_cast<int>(i) + 1;
        }
    }
    return touched;
}

void ControlManager::touchListener(const eng::TouchEvent& event) {
    x = event.x;
    y = event.y;
    const int touched = getTouchedIndex(x, y);
    // Kept in a local because setSelectedIndex overwrites the field, and the later steps need the
    // target the touch began on.
    const int before = selectedIndex;
    switch (event.phase) {
        case eng::TouchPhase::Began:
            setSelectedIndex(touched, true);
            if (touched == mapIndex) {
                x0 = x;
                y0 = y;
                // The modes act at different moments: mode 2 turns as the finger goes down, mode 3
                // steers while it moves, and mode 1 reads the swipe when it is lifted.
                if (mode == 2) {
                    pressArrow();
                } else if (mode == 3) {
                    setDpadVisible(true);
                }
            }
            break;
        case eng::TouchPhase::Moved:
            // Once lost, the target cannot come back within the same touch: selectedIndex is then
            // -1, which no touched index equals, so sliding back onto the button does not press
            // it.
            if (touched != before) {
                // The touch loses its target; the d-pad and the direction stay as they are.
                setSelectedIndex(before, false);
            } else if (mode == 3 && before == mapIndex) {
                touchArrow();
            }
            break;
        case eng::TouchPhase::Ended:
            if (before > 0 && before < mapIndex) {
                pressButton(before);
            }
            if (before == mapIndex) {
                if (mode == 1) {
                    touchArrow();
                } else if (mode == 3) {
                    setDpadVisible(false);
                }
            }
            // In mode 1 the swipe has just set the direction and the snake has yet to read it, so
            // update clears it after the next frame.
            if (mode != 1) {
                arrow = -1;
            }
            setSelectedIndex(before, false);
            break;
        // A cancelled touch presses no button and gives no swipe; it only clears what it had set.
        case eng::TouchPhase::Cancelled:
            setDpadVisible(false);
            setSelectedIndex(before, false);
            arrow = -1;
            break;
    }
}

void ControlManager::pressArrow() {
    services::soundManager().sound("shot1");
    // This x0 belongs to the layout data and splits the screen into halves; it is not the touch
    // origin of the same name.
    const int turn = x >= services::metaManager().x0 ? 1 : -1;
    if (units::Snake* snake = engine->unitManager->getSnake()) {
        snake->turnArrow(turn);
    }
}

void ControlManager::touchArrow() {
    const double r = deadZone();
    const double dx = x - x0;
    const double dy = y - y0;
    eng::Sprite* pointer = cursor_.get();
    // Comparing squares avoids a root. With a radius of 32, a move of (20, 20) gives 800 against
    // 1024 and counts as no move: the cursor returns to the centre, but arrow keeps its last
    // direction. A move of (30, 20) gives 1300 and sets direction 1.
    if (dx * dx + dy * dy <= r * r) {
        if (pointer) {
            pointer->x = static_cast<float>(x0);
            pointer->y = static_cast<float>(y0);
        }
        return;
    }
    arrow = getArrow(x, y, x0, y0);
    if (pointer) {
        // The cursor leans by the full radius along the chosen axis, however far the finger has
        // gone.
        const Point lean = engine->unitManager->getNextPos(x0, y0, arrow, r);
        pointer->x = static_cast<float>(lean.x);
        pointer->y = static_cast<float>(lean.y);
    }
}

// The longer axis decides, and a tie goes to the horizontal one: (10, 10) gives 1, right, and (-3,
// -8) gives 4, up. Screen y grows downwards, so a positive dy means 2, down.
int ControlManager::getArrow(double px, double py, double originX, double originY) const {
    const double dx = px - originX;
    const double dy = py - originY;
    if (std::abs(dx) >= std::abs(dy)) {
        return dx >= 0 ? 1 : 3;
    }
    return dy >= 0 ? 2 : 4;
}

void ControlManager::pressButton(int index) {
    if (index < 1 || index > static_cast<int>(buttonNames.size())) {
        return;
    }
    if (buttonNames[static_cast<std::size_t>(index - 1)] == "pause") {
        engine->setStatus(GameStatus::Pause);
    }
}

bool ControlManager::isDoing() const { return engine->status == GameStatus::Doing; }

void ControlManager::keyArrowDown(int code) {
    if (!isDoing()) {
        return;
    }
    if (mode == 1 || mode == 3) {
        keyArrow_ = code;
        arrow = code;
        // Marks the press as unread until update has run, which lets keyArrowUp tell a quick tap
        // from a key that was held through a frame.
        keyUnread_ = true;
    } else if (mode == 2 && (code == 1 || code == 3)) {
        services::soundManager().sound("shot1");
        if (units::Snake* snake = engine->unitManager->getSnake()) {
            snake->turnArrow(code == 1 ? 1 : -1);
        }
    }
}

void ControlManager::keyArrowUp(int code) {
    // Only the latest key counts: with Right held and Up pressed after it, letting go of Right
    // changes nothing.
    if (keyArrow_ != code) {
        return;
    }
    // Cleared before the status test, so a key released while a board is open does not go on
    // steering after the game resumes.
    keyArrow_ = -1;
    if (!isDoing() || (mode != 1 && mode != 3)) {
        return;
    }
    if (keyUnread_) {
        // Pressed and let go between two frames: the next frame still turns the snake, once.
        tappedArrow_ = code;
    } else {
        arrow = -1;
    }
}

void ControlManager::keyPause() {
    PressButton* pause = button("pause");
    // The visibility test keeps the key from pausing when the button itself is not shown.
    if (isDoing() && pause && pause->isVisible()) {
        pressButton(1);
    }
}

// A held key overrides a direction set by touch in each frame, and a stored tap counts only when
// no key is held. With neither, the touch's direction stands.
void ControlManager::applyKeys() {
    if (mode != 1 && mode != 3) {
        return;
    }
    if (keyArrow_ > 0) {
        arrow = keyArrow_;
    } else if (tappedArrow_ > 0) {
        arrow = tappedArrow_;
    }
}

nlohmann::json ControlManager::dumpState() const {
    return {{"mode", mode},     {"arrow", arrow}, {"selectedIndex", selectedIndex},
            {"x0", x0},         {"y0", y0},       {"dpadVisible", isDpadVisible()}};
}

}  // namespace game::games
