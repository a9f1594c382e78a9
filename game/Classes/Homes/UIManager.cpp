/*
 * Builds the home screen's pictures hidden, then shows, animates and hides them as the status
 * changes. Pictures are kept by name as references and looked up on use, so one that could not be
 * made is skipped. Creature timers and the prompt's blink share one tag, so a single cancel stops
 * them together. The advertising question ends, once answered through setAttStatus(), in a stored
 * option, the start of the ads and a request to the controller for the status Doing.
 */
#include "Classes/Homes/UIManager.h"

#include "Classes/Commons/Board.h"
#include "Classes/Data/Services.h"
#include "Classes/Homes/AttBoard.h"
#include "Classes/Homes/ConsentBoard.h"
#include "Classes/Homes/HomeManager.h"
#include "Classes/Homes/OptionBoard.h"
#include "engine/Runtime.h"

namespace game::homes {

namespace {

// Runs in step with `names`: image1 gets "frog", image4 gets "arrow". initImages() indexes it by
// position in `names`, so neither list may grow alone.
constexpr const char* creatureSequences[4] = {"frog", "toad", "poison", "arrow"};

}  // namespace

// Positions come before images, because initImages() reads them with pos.at(), which throws on a
// missing name.
UIManager::UIManager(HomeManager& owner) : engine_(&owner) {
    initPos();
    initImages();
    optionBoard_ = Board::make<OptionBoard>(*this);
}

UIManager::~UIManager() {
    // The loops and the blink hang on these images, so they end with them.
    for (auto& [name, ref] : images_) {
        if (eng::DisplayObject* object = ref.get()) {
            object->removeSelf();
        }
    }
    // The group is not in images_, so the loop above does not reach it.
    if (eng::Group* group = titles_.get()) {
        group->removeSelf();
    }
}

// Each entry is {x, y, size}. For pictures the size is the wanted extent, later divided by the
// frame size; for "touch" it is the font size and also the distance from the bottom edge. On a
// phone t is 400, so title2 stands 80 to the right of title1 and 160 below it.
void UIManager::initPos() {
    const MetaManager& meta = services::metaManager();
    const LayoutRect& map = meta.pos.map;
    const double w = map.width, h = map.height, cx = map.x, cy = map.y, yB = map.bottom;
    const double u = meta.unitSize;
    const bool phone = meta.mode == "phone";
    const double t = phone ? 400 : 300;
    const double f = phone ? 50 : 37;
    (void)w;
    pos["title1"] = {cx - 0.1 * t, cy - 0.35 * h, t};
    pos["title2"] = {cx + 0.1 * t, cy - 0.35 * h + 0.4 * t, t};
    pos["image1"] = {cx - 3.5 * u, cy + u, 1.5 * u};
    pos["image2"] = {cx + 2.5 * u, cy + 3.5 * u, 1.5 * u};
    pos["image3"] = {cx - 1.5 * u, cy + 5 * u, 1.5 * u};
    pos["image4"] = {cx + 4 * u, cy, 1.5 * u};
    pos["touch"] = {cx, yB - f, f};
}

void UIManager::initImages() {
    SpriteManager& sprites = services::spriteManager();
    auto place = [&](const std::string& name, const std::string& sheet, double frameSize) -> eng::Sprite* {
        const std::vector<double>& p = pos.at(name);
        eng::Sprite* sprite = sprites.getSprite(sheet, nullptr, static_cast<float>(p[0]), static_cast<float>(p[1]));
        if (!sprite) {
            return nullptr;
        }
        // Scales a frame to the wanted size: with a unit of 64, a creature is to be 96 wide, and
        // 96 / 32 gives a scale of 3.
        sprite->xScale = sprite->yScale = static_cast<float>(p[2] / frameSize);
        sprite->isVisible = false;
        images_[name] = sprite->ref();
        return sprite;
    };
    titles_ = eng::rt().newGroup(nullptr).refAs<eng::Group>();
    placeTitles();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (eng::Sprite* creature = place(names[i], "frog", 32)) {
            creature->setSequence(creatureSequences[i]);
        }
    }

    const std::vector<double>& p = pos.at("touch");
    eng::TextStyle style;
    style.text = "TOUCH TO START";  // the same words in every language
    style.font = services::metaManager().font(1);
    style.fontSize = static_cast<float>(p[2]);
    style.fill = eng::Color{0, 0, 0, 1};
    eng::Text& touch = eng::rt().newText(nullptr, style, static_cast<float>(p[0]), static_cast<float>(p[1]));
    touch.isVisible = false;
    images_["touch"] = touch.ref();
}

void UIManager::placeTitles() {
    eng::Group* group = titles_.get();
    // title1 stands for the pair: while it exists nothing is made, so repeated calls do not stack
    // titles.
    if (!group || image("title1")) {
        return;
    }
    SpriteManager& sprites = services::spriteManager();
    // Read at each making, so titles made again follow the language set by then.
    const std::string lang = services::userManager().getCurLang();
    for (int line = 1; line <= 2; ++line) {
        const std::string name = "title" + std::to_string(line);
        const std::vector<double>& p = pos.at(name);
        eng::Sprite* title = sprites.getSprite(SpriteCatalogue::titleSheet(lang), group, static_cast<float>(p[0]),
                                               static_cast<float>(p[1]));
        if (!title) {
            continue;
        }
        title->xScale = title->yScale = static_cast<float>(p[2] / 512);
        title->isVisible = false;
        title->setSequence(lang);
        title->setFrame(line);
        title->rotation = -5;
        images_[name] = title->ref();
    }
}

void UIManager::removeTitles() {
    for (const char* name : {"title1", "title2"}) {
        if (eng::DisplayObject* title = image(name)) {
            title->removeSelf();
        }
        // With the entry gone, image("title1") is null, which lets the next placeTitles() build
        // the pair again.
        images_.erase(name);
    }
}

eng::DisplayObject* UIManager::image(const std::string& name) const {
    auto entry = images_.find(name);
    return entry == images_.end() ? nullptr : entry->second.get();
}

eng::Sprite* UIManager::sprite(const std::string& name) const {
    eng::DisplayObject* object = image(name);
    // The map also holds the prompt, which is a Text, so the kind is checked before the cast;
    // sprite("touch") gives null.
    return object && object->kind() == eng::DisplayObject::Kind::Sprite ? static_cast<eng::Sprite*>(object)
                                                                        : nullptr;
}

// Brings back what hidePlay() let go. The creatures and the prompt stay hidden until the status
// becomes Doing.
void UIManager::startPlay() {
    placeTitles();
    optionBoard_->holdPictures();
    for (const char* name : {"title1", "title2"}) {
        if (eng::DisplayObject* title = image(name)) {
            title->isVisible = true;
            title->alpha = 1;
        }
    }
    services::best().startPlay();
}

void UIManager::setStatus(HomeStatus status) {
    switch (status) {
        case HomeStatus::Doing:
            // Entering "doing" again (after the option board) restarts the creatures and the prompt
            // rather than stacking a second set of loops on the running ones.
            eng::rt().tweens().cancel(tag);
            setImageVisible(true);
            setTouchVisible(true);
            break;
        case HomeStatus::Consent:
            setConsentStatus();
            break;
        case HomeStatus::Option:
            optionBoard_->setBoardVisible(true);
            break;
        case HomeStatus::None:
        case HomeStatus::Change:
            break;
    }
}

void UIManager::hidePlay() {
    // Cancelled first: a pending croak would otherwise sound after the screen has gone and set its
    // own next timer.
    eng::rt().tweens().cancel(tag);
    optionBoard_->letPicturesGo();
    setTouchVisible(false);
    removeTitles();
    setImageVisible(false);
}

// Showing starts one timer for each creature; hiding stops none, so callers cancel the tag
// themselves.
void UIManager::setImageVisible(bool isVisible) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        eng::DisplayObject* creature = image(names[i]);
        if (!creature) {
            continue;
        }
        creature->isVisible = isVisible;
        if (!isVisible) {
            continue;
        }
        const int number = static_cast<int>(i) + 1;
        eng::TweenOptions options;
        options.time = firstDelaysMs[i];
        options.tag = tag;
        options.onComplete = [this, number] { playImage(number); };
        // A tween with no target values serves as a plain timer. image4 croaks first, after 1000
        // ms, and image1 last, after 5000 ms.
        eng::rt().tweens().to(*creature, {}, std::move(options));
    }
}

void UIManager::setTouchVisible(bool isVisible) {
    eng::DisplayObject* touch = image("touch");
    if (!touch) {
        return;
    }
    // Reset in both cases, so no faded value from an interrupted blink carries over.
    touch->alpha = 1;
    if (isVisible) {
        eng::rt().tweens().blink(*touch, promptPeriodMs, promptDelayMs, tag);
    } else {
        touch->isVisible = false;
    }
}

void UIManager::playImage(int i) {
    if (i < 1 || i > static_cast<int>(names.size())) {
        return;
    }
    eng::Sprite* creature = sprite(names[static_cast<std::size_t>(i - 1)]);
    if (!creature) {
        return;
    }
    services::soundManager().sound("frog1");
    creature->play();
    eng::TweenOptions options;
    // Drawn afresh for each croak, between 2000 and 5000 ms, so the creatures do not fall into a
    // fixed rhythm. The chain runs until the tag is cancelled or the sprite is gone.
    options.time = eng::rt().random().range(croakMinMs, croakMaxMs);
    options.tag = tag;
    options.onComplete = [this, i] { playImage(i); };
    eng::rt().tweens().to(*creature, {}, std::move(options));
}

void UIManager::touchListener(const eng::TouchEvent& event) {
    // Touches are dropped until a consent board has been made; the tracking request does not set
    // board_.
    if (board_) {
        board_->touchListener(event);
    }
}

void UIManager::setConsentStatus() {
    // iOS asks through the system's tracking request; every other platform asks on the board.
    if (eng::rt().device().platform() == "ios") {
        showAttBoard();
    } else {
        showConsentBoard();
    }
}

void UIManager::showConsentBoard() {
    // Assigning destroys any board made earlier.
    board_ = Board::make<ConsentBoard>(*this);
    board_->setBoardVisible(true);
}

void UIManager::showAttBoard() {
    attBoard_ = std::make_unique<AttBoard>(*this, "att");
}

// Reduces the system's answer to the two values stored; "notDetermined" counts as "denied". Any
// other answer stores nothing and leaves the status alone, since the board then puts the question.
void UIManager::setAttStatus(const std::string& status) {
    std::string stored;
    if (status == "authorized" || status == "restricted") {
        stored = "authorized";
    } else if (status == "denied" || status == "notDetermined") {
        stored = "denied";
    } else {
        // "unavailable", or an answer nobody knows: ask on the board as on Android.
        showConsentBoard();
        return;
    }
    saveConsentStatus(stored);
    checkOption();
}

void UIManager::saveConsentStatus(const std::string& value) {
    // Stored before the ads manager loads and starts, so the option already holds the new answer
    // by then.
    services::userManager().setOptions("consent", value);
    AdsManager& ads = services::adsManager();
    ads.loadData();
    ads.initAds();
}

void UIManager::checkOption() {
    // Goes to the controller rather than to this class's own setStatus(), so the display does not
    // change state on its own.
    engine_->setStatus(HomeStatus::Doing);
}

}  // namespace game::homes
