/*
 * Runs a modal panel made of named images and buttons: lays it out, shows or hides it over a
 * cover, and turns touches into button presses. init() fills the name lists and positions first,
 * because building the images and fitting the text read both. setBoardVisible() starts a timer
 * whose end calls completeBoard(), and until isCompleted is set touches and named presses are
 * ignored. A touch selects a button through selectedid, and lifting the finger passes its index to
 * pressButton(). Button indices count from 1, with -1 for none.
 */
#include "Classes/Commons/Board.h"

#include <algorithm>
#include <cmath>

#include "Classes/Commons/Cover.h"
#include "Classes/Data/Services.h"
#include "engine/Runtime.h"

namespace game {

Board::Board(std::string boardName) : name(std::move(boardName)) {}

// The map holds references that turn null once an object is gone, so the objects still on display
// are removed here and the others are skipped.
Board::~Board() {
    for (auto& [imageName, ref] : images) {
        if (eng::DisplayObject* object = ref.get()) {
            object->removeSelf();
        }
    }
}

// The order matters: initImages() calls fitText(), which looks up "text", "panel", "margin" and
// "title" in pos and searches names and buttonNames. The button objects can come last, since
// fitting reads only their boxes in pos.
void Board::init() {
    selectedid = -1;
    isVisible = false;
    isCompleted = false;
    buttonNames = {"yes", "no"};
    initNames();
    initPos();
    initImages();
    initButtons();
}

// Entries hold centre x, centre y, then sizes, though "text" has font size and wrap width there.
// With a button size of 100 the margin is 50, the font size 40, "no" is centred 25 above the
// area's bottom and "yes" 225 above it, which leaves one button height free between them.
void Board::initPos() {
    const MetaManager& meta = services::metaManager();
    const double s = meta.mode == "phone" ? 40 : 30;
    const LayoutRect& area = meta.tiles.map;
    const double b = meta.uis.buttonSize;
    const LayoutRect panel = Cover::panel(meta);
    const double margin = 0.5 * b;
    pos["size"] = {s};
    pos["panel"] = {panel.x, panel.y, panel.width, panel.height};
    pos["margin"] = {margin};
    // On a squarish screen the panel is narrower than the title's usual width.
    pos["title"] = {area.x, area.top, std::min(10 * s, panel.width - 2 * margin)};
    pos["text"] = {area.x, area.top + 6 * s, std::ceil(0.4 * b), 0.75 * area.width};
    pos["noButton"] = {area.x, area.bottom - 0.25 * b, b, b};
    pos["yesButton"] = {area.x, area.bottom - 0.25 * b - 2 * b, b, b};
}

void Board::initImages() {
    const MetaManager& meta = services::metaManager();
    eng::Runtime& rt = eng::rt();

    const std::vector<double>& t = pos.at("text");
    eng::TextStyle style;
    // The key is the board's name with "text" appended, so a board named "exit" would look up
    // "exittext".
    style.text = services::propertyManager().getProperty("script", name + "text",
                                                         services::userManager().getCurLang());
    style.font = meta.font(1);
    style.fontSize = static_cast<float>(t[2]);
    style.wrapWidth = static_cast<float>(t[3]);
    style.align = eng::TextAlign::Center;
    style.fill = eng::Color::grey(0.9f);
    style.embossed = true;
    style.highlight = eng::Color{0, 0, 0, 1};
    style.shadow = eng::Color{0, 0, 0, 1};
    eng::Text& text = rt.newText(nullptr, style, static_cast<float>(t[0]), static_cast<float>(t[1]));
    text.isVisible = false;
    addImage("text", text);
    fitText(text);

    // A board without a heading of its own (the consent board) still gets one, which it never shows.
    initTitle();
}

// Does nothing while there is no text image. A new message is fitted from the laid-out size again,
// so a short one after a long one regains its full size.
void Board::setBoardText(const std::string& message) {
    auto* text = dynamic_cast<eng::Text*>(image("text"));
    if (!text) {
        return;
    }
    text->setText(message);
    fitText(*text);
}

// y grows downward, so the smallest upper edge is the highest button. With no button box the
// result is infinite, and the caller's std::min then falls back to the panel's bottom.
double Board::buttonsTop() const {
    double top = INFINITY;
    for (const std::string& buttonName : buttonNames) {
        if (auto box = pos.find(buttonName + "Button"); box != pos.end() && box->second.size() >= 4) {
            top = std::min(top, box->second[1] - box->second[3] / 2);
        }
    }
    return top;
}

void Board::fitText(eng::Text& text) const {
    const std::vector<double>& laid = pos.at("text");
    const std::vector<double>& panel = pos.at("panel");
    const double margin = pos.at("margin")[0];
    // Decided by names, not by the images: a title that is made but not listed is never shown, so
    // the text may use its space.
    const bool titled = std::find(names.begin(), names.end(), "title") != names.end();
    // The title's frames are half as high as wide.
    const std::vector<double>& title = pos.at("title");
    // A title centred at y 100 and 400 wide reaches down to 200; with a margin of 50 the text may
    // start at 250.
    const double top = titled ? title[1] + title[2] / 4 + margin : panel[1] - panel[3] / 2 + margin;
    const double bottom = std::min(buttonsTop(), panel[1] + panel[3] / 2) - margin;
    const double room = bottom - top;

    // Start from the laid-out values, since an earlier fit may have left a smaller font or a wider
    // wrap in the style.
    eng::TextStyle style = text.style();
    style.fontSize = static_cast<float>(laid[2]);
    style.wrapWidth = static_cast<float>(laid[3]);
    text.setStyle(style);
    // Widening comes before shrinking, so the font keeps its size when longer lines are enough.
    if (text.height() > room) {
        style.wrapWidth = static_cast<float>(std::max(laid[3], panel[2] - 2 * margin));
        text.setStyle(style);
    }
    // Down to half the laid-out size at most, a unit at a time.
    for (int step = 0; text.height() > room && style.fontSize - 1 >= laid[2] / 2 && step < 64; ++step) {
        style.fontSize -= 1;
        text.setStyle(style);
    }
    // The laid-out centre is kept if the whole text fits around it. Otherwise the text is centred
    // in the free room, even when it is still too tall at the smallest size.
    const double half = text.height() / 2;
    const bool fitsInPlace = laid[1] - half >= top && laid[1] + half <= bottom;
    text.y = static_cast<float>(fitsInPlace ? laid[1] : (top + bottom) / 2);
}

void Board::initTitle() {
    const std::vector<double>& a = pos.at("title");
    if (eng::Sprite* title = services::spriteManager().getSprite("title", nullptr, static_cast<float>(a[0]),
                                                                 static_cast<float>(a[1]))) {
        // A name the sheet lacks leaves the sprite on the sequence it already had.
        title->setSequence(name);
        title->xScale = title->yScale = static_cast<float>(a[2] / 512);
        title->isVisible = false;
        addImage("title", *title);
    }
}

void Board::initButtons() {
    buttons.clear();
    for (const std::string& buttonName : buttonNames) {
        buttons[buttonName] = Button::make<PressButton>(*this, buttonName);
    }
}

// Replacing an image takes the old object off the display, while adding the same object again
// leaves it there.
void Board::addImage(const std::string& imageName, eng::DisplayObject& object) {
    auto old = images.find(imageName);
    if (old != images.end()) {
        if (eng::DisplayObject* previous = old->second.get(); previous && previous != &object) {
            previous->removeSelf();
        }
    }
    images[imageName] = object.ref();
}

eng::DisplayObject* Board::image(const std::string& imageName) const {
    auto entry = images.find(imageName);
    return entry == images.end() ? nullptr : entry->second.get();
}

PressButton* Board::button(const std::string& buttonName) const {
    auto entry = buttons.find(buttonName);
    return entry == buttons.end() ? nullptr : entry->second.get();
}

PressButton* Board::buttonAt(int index) const {
    if (index < 1 || index > static_cast<int>(buttonNames.size())) {
        return nullptr;
    }
    return button(buttonNames[static_cast<std::size_t>(index - 1)]);
}

// Switches everything at once, without cover, sound or timer. Clearing isCompleted keeps touches
// ignored even when flag is true.
void Board::setVisible(bool flag) {
    selectedid = -1;
    isCompleted = false;
    isVisible = flag;
    for (const std::string& imageName : names) {
        if (eng::DisplayObject* object = image(imageName)) {
            object->isVisible = flag;
        }
    }
    for (const std::string& buttonName : buttonNames) {
        if (PressButton* b = button(buttonName)) {
            b->setVisible(flag);
        }
    }
}

void Board::startPlay() {
    setVisible(false);
}

void Board::setCoverVisible(bool flag) {
    services::cover().setCoverVisible(flag);
}

void Board::setBoardVisible(bool flag) {
    setCoverVisible(flag);
    services::soundManager().sound("board1");
    isVisible = flag;
    isCompleted = false;
    // A finger that was on a button when the board began to move must not press it later.
    selectedid = -1;
    if (flag) {
        beforeBoard();
    }
    for (const std::string& buttonName : buttonNames) {
        if (PressButton* b = button(buttonName)) {
            b->setButtonVisible(flag);
        }
    }
    // Each image goes to the front in turn, so later names end up above earlier ones.
    for (const std::string& imageName : names) {
        if (eng::DisplayObject* object = image(imageName)) {
            object->isVisible = flag;
            object->toFront();
        }
    }
    // The timer hangs on the first image, as the board's animation does; a board that goes away first
    // is never called back.
    eng::Ref<Board> self(this, life());
    eng::TweenOptions options;
    options.time = animationMs;
    options.onComplete = [self] {
        if (Board* board = self.get()) {
            board->completeBoard();
        }
    };
    eng::DisplayObject* first = names.empty() ? nullptr : image(names.front());
    if (first) {
        // The empty property set moves nothing and takes no property from other tweens; the tween
        // serves only as a timer bound to the image.
        eng::rt().tweens().to(*first, {}, std::move(options));
    } else {
        // This timer is bound to no object, so only the check of self in the callback covers a
        // board that is gone.
        eng::rt().tweens().after(animationMs, std::move(options.onComplete));
    }
}

int Board::getPressedIndex(double x, double y) const {
    if (!isCompleted) {
        return -1;
    }
    // The search runs on after a hit, so where buttons overlap the last one in buttonNames wins.
    int found = -1;
    for (std::size_t i = 0; i < buttonNames.size(); ++i) {
        if (PressButton* b = button(buttonNames[i]); b && b->isSelected(x, y)) {
            found = static_cast<int>(i) + 1;
        }
    }
    return found;
}

// An index without a button, such as the -1 of a missed touch, selects nothing and leaves
// selectedid at -1.
void Board::setSelectedButton(int index, bool flag) {
    if (PressButton* b = buttonAt(index)) {
        b->setSelected(flag);
    }
    selectedid = flag ? index : -1;
}

void Board::beganTouch(double x, double y) {
    setSelectedButton(getPressedIndex(x, y), true);
}

void Board::touchListener(const eng::TouchEvent& event) {
    if (!isCompleted) {
        return;
    }
    switch (event.phase) {
        case eng::TouchPhase::Began:
            beganTouch(event.x, event.y);
            break;
        case eng::TouchPhase::Moved:
            // Sliding off drops the selection for good: selectedid becomes -1, so sliding back
            // does not select again and lifting the finger presses nothing.
            if (PressButton* b = buttonAt(selectedid); b && !b->isSelected(event.x, event.y)) {
                setSelectedButton(selectedid, false);
            }
            break;
        case eng::TouchPhase::Ended:
            if (selectedid > 0) {
                // Copied first, because deselecting resets selectedid to -1 before the press needs
                // the index.
                const int index = selectedid;
                setSelectedButton(index, false);
                services::soundManager().sound("button1");
                pressButton(index);
            }
            break;
        case eng::TouchPhase::Cancelled:
            if (selectedid > 0) {
                setSelectedButton(selectedid, false);
            }
            break;
    }
}

// Presses a button without coordinates, under the same isCompleted rule as a touch. Returns true
// only if a visible button of that name was pressed.
bool Board::pressButtonNamed(const std::string& buttonName) {
    if (!isCompleted) {
        return false;
    }
    for (std::size_t i = 0; i < buttonNames.size(); ++i) {
        if (buttonNames[i] != buttonName) {
            continue;
        }
        PressButton* b = button(buttonName);
        if (!b || !b->isVisible()) {
            return false;
        }
        const int index = static_cast<int>(i) + 1;
        // Also clears a selection held by a finger still down, so lifting it does not press a
        // second time.
        setSelectedButton(index, false);
        services::soundManager().sound("button1");
        pressButton(index);
        return true;
    }
    return false;
}

}  // namespace game
