/*
 * Moves the snake's head and lays its body along the path taken. In Alive and Power, update
 * applies the wanted direction, moves the head, stretches the newest trace, trims the oldest ones
 * to length and then places the segments; placeMarks relies on traces that already reach the head.
 * A turn puts a new trace at the front, and a finished swallow timer lengthens the body through
 * addMark. The modes other than Alive and End run on a tick counter that hands over to the next
 * mode.
 */
#include "Classes/Units/Snake.h"

#include <cmath>

#include "Classes/Data/Services.h"
#include "Classes/GameUIs/Heart.h"
#include "Classes/Games/ControlManager.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/UIManager.h"
#include "Classes/Games/UnitManager.h"

namespace game::units {

namespace {

constexpr std::size_t kPrefetchAhead = 8;  // segments fetched ahead of the one being placed

// The last tick only hands over to the next mode. Power, at 700 ms and 11 ticks, therefore runs
// runTick ten times, taking ten lives, and ends after at least 7700 ms; Gap, with one tick, is a
// plain pause.
struct ModeTiming {
    double tick;
    int ticks;
};

ModeTiming timingOf(SnakeMode mode) {
    switch (mode) {
        case SnakeMode::Power: return {700, 11};
        case SnakeMode::Headup: return {300, 4};
        case SnakeMode::Dead: return {100, 10};
        case SnakeMode::Gap: return {300, 1};
        case SnakeMode::Alive:
        case SnakeMode::End: break;
    }
    return {0, 0};
}

// Death runs Headup, Dead, Gap, End, while Power falls back to Alive. Alive and End lead nowhere
// by themselves.
SnakeMode nextOf(SnakeMode mode) {
    switch (mode) {
        case SnakeMode::Power: return SnakeMode::Alive;
        case SnakeMode::Headup: return SnakeMode::Dead;
        case SnakeMode::Dead: return SnakeMode::Gap;
        case SnakeMode::Gap: return SnakeMode::End;
        case SnakeMode::Alive:
        case SnakeMode::End: break;
    }
    return mode;
}

}  // namespace

Snake::Snake(games::UnitManager* engine) : engine(engine), group(engine->group) {
    const MetaManager& meta = services::metaManager();
    size = meta.unitSize * 0.5;
    x = meta.x0;
    y = meta.y0;
    arrow = 4;
    length = 0;
    skin = 1;
    isAlive = true;
    setSpeedLevel(0);
    const nlohmann::json& option = services::userManager().getOption("button");
    // A missing or non-numeric option falls back to 3, one of the two values for which update
    // follows the control manager.
    button = option.is_number() ? option.get<int>() : 3;

    eng::Sprite* head = services::spriteManager().getSprite("head", group, static_cast<float>(x), static_cast<float>(y));
    if (head) {
        head->xScale = head->yScale = static_cast<float>(normalScale());
        head->hasBrightness = true;
        head->setSequence("idle" + std::to_string(skin));
        head->play();
        image_ = head->refAs<eng::Sprite>();
    }
    setMode(SnakeMode::Alive);
}

Snake::~Snake() { clearSelf(); }

void Snake::update(double elapsedMs) {
    if (mode == SnakeMode::Alive || mode == SnakeMode::Power) {
        if (button == 1 || button == 3) {
            // Read every frame, so it is setArrow's early return that prevents a new trace and a
            // turn sound each time. Zero or less keeps the heading.
            const int wanted = engine->engine->controlManager->arrow;
            if (wanted > 0) {
                setArrow(wanted);
            }
        }
        move(elapsedMs);
        showHead();
        updateTraces();
        placeMarks();
    }
    // Runs backwards so that an erase shifts only timers already handled. Pulses go on during the
    // death sequence too, and may still add a segment.
    for (std::size_t i = timers.size(); i-- > 0;) {
        timers[i].update(elapsedMs);
        if (!timers[i].isAlive) {
            timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (mode != SnakeMode::Alive && mode != SnakeMode::End) {
        advanceMode(elapsedMs);
    }
}

void Snake::move(double elapsedMs) {
    Point next = engine->getNextPos(x, y, arrow, speed * elapsedMs);
    x = next.x;
    y = next.y;
    const int rock = engine->isCollideRocks(x, y, size);
    if (rock != -1) {
        next = engine->getCollideRockPos(x, y, size, arrow, rock);
        x = next.x;
        y = next.y;
    }
    // Tested after the rocks and on the corrected position, so the field's edge has the last word.
    if (engine->isCollideMap(x, y, size)) {
        next = engine->getCollideMapPos(x, y, size, arrow);
        x = next.x;
        y = next.y;
    }
}

void Snake::showHead() {
    if (eng::Sprite* head = image_.get()) {
        head->x = static_cast<float>(x);
        head->y = static_cast<float>(y);
        head->intensity = static_cast<float>(getIntensity(0));
    }
}

// Only the front trace grows, as the head moves along it; the surplus comes off the back. With
// length 48 and traces of 20 and 40, the total is 60: dropping the old one would leave 20, so it
// is cut by 12 to 28.
void Snake::updateTraces() {
    if (!traces.empty()) {
        traces.front().addLength(x, y);
    }
    double total = 0;
    for (const Trace& trace : traces) {
        total += trace.length;
    }
    while (length < total && !traces.empty()) {
        Trace& oldest = traces.back();
        if (total - oldest.length >= length) {
            total -= oldest.length;
            traces.pop_back();
        } else {
            oldest.cutLength(total - length);
            // Set exactly, not by subtraction, so that rounding cannot keep the loop going.
            total = length;
        }
    }
}

void Snake::placeMarks() {
    // Distances are multiples of `size`; the tolerance keeps the last segment on the path's old end
    // when the summed stretch lengths differ from the body length by rounding (pad sizes are not whole).
    constexpr double tolerance = 1e-9;
    // Segment k belongs k * size behind the head, and one pass over the traces serves them all.
    // With size 16 and traces of 20 and 28, segment 1 sits 16 into the first, and segments 2 and 3
    // sit 12 and 28 into the second. Segments beyond the path's end keep their place until the
    // path has grown to reach them.
    std::size_t k = 1;
    double before = 0;
    for (const Trace& trace : traces) {
        const double after = before + trace.length;
        while (k <= marks.size()) {
            const double d = static_cast<double>(k) * size;
            if (d > after + tolerance) {
                break;
            }
            // Segments sit in heap blocks of their own; fetching a few ahead hides the cache misses of
            // a long body.
            if (k + kPrefetchAhead <= marks.size()) {
                const auto* ahead = reinterpret_cast<const char*>(marks[k - 1 + kPrefetchAhead].get());
                __builtin_prefetch(ahead);
                __builtin_prefetch(ahead + 64);
            }
            marks[k - 1]->setPos(trace.getMarkPos(d - before));
            ++k;
        }
        before = after;
    }
}

void Snake::clearSelf() {
    timers.clear();
    traces.clear();
    for (auto& mark : marks) {
        mark->clearSelf();
    }
    marks.clear();
    if (eng::Sprite* head = image_.get()) {
        head->removeSelf();
    }
}

void Snake::setArrow(int code) {
    if (code == arrow) {
        return;
    }
    services::soundManager().sound("shot1");
    arrow = code;
    // Must follow the change of arrow, because the new trace copies it along with the head's
    // current position as its start.
    addTail();
}

// The sum can be 0 or 5 and has to wrap: 4 (up) plus 1 becomes 1 (right).
void Snake::turnArrow(int step) { setArrow(engine->getNormalArrow(arrow + step)); }

void Snake::setSpeedLevel(int level) {
    // Level 0 crosses the field in 3500 ms and level 10 in 2500 ms. The level must stay below 35,
    // where the divisor reaches zero.
    speed = services::metaManager().pos.map.width / (3500.0 - 100.0 * level);
}

// Compares squares of half-sides `size` and r. With both 16, centres exactly 32 apart hit side by
// side but miss one above the other.
bool Snake::isCollided(double px, double py, double r) const {
    // Touching along a vertical side counts as a hit, along a horizontal side it does not.
    const bool apart = x - size > px + r || x + size < px - r || y - size >= py + r || y + size <= py - r;
    return !apart;
}

void Snake::effectCatch() {
    eng::Sprite* head = image_.get();
    if (!head) {
        return;
    }
    eng::TweenManager& tweens = eng::rt().tweens();
    // Ends a pulse still running from the previous catch, so that two tweens do not pull at the
    // same scale.
    tweens.cancel(tag);
    const auto normal = static_cast<float>(normalScale());
    head->xScale = head->yScale = normal * 2;
    eng::TweenProps back;
    back.xScale = back.yScale = normal;
    tweens.to(*head, back, {150, 50, eng::Easing::Linear, tag, {}});
}

void Snake::addTimer() { timers.emplace_back(this); }

void Snake::setDead(bool dead) {
    if (eng::Sprite* head = image_.get()) {
        head->setSequence((dead ? "dead" : "idle") + std::to_string(skin));
        head->play();
    }
    setMode(dead ? SnakeMode::Headup : SnakeMode::Power);
}

void Snake::continueSnake() {
    setDead(false);
    const MetaManager& meta = services::metaManager();
    x = meta.x0;
    y = meta.y0;
    showHead();
    // The old path is dropped but length is kept, so the segments stacked on the head unfold again
    // as the new path grows. The position must be reset before setArrow, which starts that path at
    // x, y.
    traces.clear();
    for (auto& mark : marks) {
        mark->setPos({x, y});
    }
    // Heading up is taken as a change even when it was already up: the turn sound and a new stretch.
    arrow = 0;
    setArrow(4);
}

double Snake::getIntensity(int index) const {
    if (mode != SnakeMode::Power) {
        return 0;
    }
    // Makes a wave of brightness along the body that repeats every four segments. In Power timesum
    // stays below 700, so v is below 650 and one subtraction is enough to wrap it. At 400 ms,
    // segment 2 gets 200 + 200 = 400, wrapped to 50, which gives 0.05.
    double v = timesum * 0.5 + 100.0 * (index % 4);
    if (v >= 350) {
        v -= 350;
    }
    return v / 1000;
}

void Snake::addMark() {
    // The longer limit stops updateTraces from trimming until the head has gone another `size`, so
    // the tail end waits while the body grows.
    length += size;
    const Point at = getBodyPos();
    // Numbering starts at 1 because getIntensity uses 0 for the head.
    marks.push_back(std::make_unique<Body>(this, static_cast<int>(marks.size()) + 1, at.x, at.y, size));
    // With no body the length is 0 and updateTraces drops the whole path, so the first segment
    // needs a fresh trace to follow.
    if (traces.empty()) {
        addTail();
    }
}

void Snake::addTail() { traces.emplace_front(this, x, y, arrow); }

Point Snake::getLastPos() const {
    if (traces.empty()) {
        return {x, y};
    }
    return traces.back().getLastPos();
}

void Snake::setMode(SnakeMode next) {
    mode = next;
    timesum = 0;
    count = 0;
    if (next == SnakeMode::End) {
        // "end" has no tick of its own: the shrinking head-up runs over the last tick length (300 ms).
        services::soundManager().sound("fail1");
        // count was just zeroed, so the target scale is the normal one and the head shrinks back.
        effectHeadup();
        engine->engine->setStatus(games::GameStatus::Fail);
        return;
    }
    const ModeTiming timing = timingOf(next);
    timegap = timing.tick;
    countgap = timing.ticks;
}

void Snake::advanceMode(double elapsedMs) {
    timesum += elapsedMs;
    // Excess time is dropped at each tick and one call runs at most one, so slow frames make a
    // mode last longer.
    if (timesum < timegap) {
        return;
    }
    ++count;
    if (count >= countgap) {
        setMode(nextOf(mode));
        return;
    }
    runTick();
    timesum = 0;
}

void Snake::runTick() {
    switch (mode) {
        case SnakeMode::Power:
            services::soundManager().sound("continue1");
            engine->engine->uiManager->heart->addLife(-1);
            break;
        case SnakeMode::Headup: effectHeadup(); break;
        case SnakeMode::Dead: effectDead(); break;
        default: break;
    }
}

void Snake::effectHeadup() {
    services::soundManager().sound("shot1");
    eng::Sprite* head = image_.get();
    if (!head) {
        return;
    }
    eng::TweenProps grow;
    // Ticks 1, 2 and 3 of Headup grow the head to 1.5, 2 and 2.5 times its normal scale.
    grow.xScale = grow.yScale = static_cast<float>(normalScale() * (1 + 0.5 * count));
    eng::rt().tweens().to(*head, grow, {timegap, 0, eng::Easing::OutBack, {}, {}});
}

void Snake::effectDead() {
    services::soundManager().sound("kill1");
    eng::Sprite* head = image_.get();
    if (!head) {
        return;
    }
    eng::Runtime& runtime = eng::rt();
    // The tweens change no property and only delay the call to spark. Nine working ticks of Dead
    // make 54 sparks at most.
    for (int i = 0; i < 6; ++i) {
        const double duration = runtime.random().range(100, static_cast<int>(timegap));
        // Bound to the head image: a snake cleared before the spark simply shows none.
        runtime.tweens().to(*head, {}, {duration, 0, eng::Easing::Linear, {}, [this] { spark(); }});
    }
}

void Snake::spark() {
    eng::Runtime& runtime = eng::rt();
    // With size 16, s is 40: sparks land within 40 of the head on each axis, at scale 40 / 32 =
    // 1.25.
    const int s = static_cast<int>(std::ceil(size * 2.5));
    const double px = x + runtime.random().range(-s, s);
    const double py = y + runtime.random().range(-s, s);
    // On top of the screen, outside the unit group.
    eng::Sprite* fire =
        services::spriteManager().getSprite("fire", nullptr, static_cast<float>(px), static_cast<float>(py));
    if (!fire) {
        return;
    }
    fire->xScale = fire->yScale = static_cast<float>(s / 32.0);
    fire->play();
    // The callback holds a Ref and not the raw pointer, since the sprite may be gone when the
    // tween ends.
    runtime.tweens().to(*fire, {}, {300, 0, eng::Easing::Linear, {}, [ref = fire->refAs<eng::Sprite>()] {
                                         if (eng::Sprite* done = ref.get()) {
                                             done->removeSelf();
                                         }
                                     }});
}

nlohmann::json Snake::dumpState() const {
    // Starting from an explicit array makes a snake without a body dump [] and not null.
    nlohmann::json markList = nlohmann::json::array();
    for (const auto& mark : marks) {
        markList.push_back({mark->x, mark->y});
    }
    return {{"x", x},
            {"y", y},
            {"arrow", arrow},
            {"mode", toString(mode)},
            {"speed", speed},
            {"size", size},
            {"length", length},
            {"count", count},
            {"marks", markList},
            {"traces", traces.size()},
            {"timers", timers.size()}};
}

}  // namespace game::units
