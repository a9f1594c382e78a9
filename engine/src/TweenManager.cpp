#include "engine/TweenManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/Events.h"

namespace eng {

namespace {

struct Channel {
    TweenProperty property;
    float from = 0;
    float to = 0;
};

}  // namespace

struct TweenManager::Impl {
    struct Tween {
        TweenId id = 0;
        bool bound = false;            // bound to a target: ends silently once it is gone
        Ref<DisplayObject> target;
        std::uint64_t targetId = 0;
        std::array<Channel, 7> channels{};
        int channelCount = 0;
        double start = 0;  // clock time at which the delay ends
        double time = 0;
        Easing easing = Easing::Linear;
        std::string tag;
        std::function<void()> onComplete;
        bool blink = false;
        bool active = false;  // the delay has ended and the start values are read
        bool dead = false;    // finished or cancelled; swept after the update
        double end() const { return start + time; }
    };

    explicit Impl(Events* events) : events(events) {}

    Events* events;
    Events fallbackEvents;  // where errors go when the manager was made without the app's events
    std::vector<std::unique_ptr<Tween>> tweens;
    std::vector<Tween*> activating;  // reused every update, so a frame allocates nothing
    std::vector<Tween*> finishing;
    // The live and not yet swept tweens by tag and by bound target, so that cancelling a tag and a new
    // tween claiming its properties look only at the tweens concerned, however many others run.
    std::unordered_map<std::string, std::vector<Tween*>> byTag;
    std::unordered_map<std::uint64_t, std::vector<Tween*>> byTarget;
    double now = 0;
    std::function<double()> clock;
    TweenId nextId = 1;
    bool updating = false;

    Events& sink() { return events ? *events : fallbackEvents; }

    // When a tween made now would begin after `delay`.
    double startAfter(double delay) const { return (clock ? clock() : now) + std::max(0.0, delay); }

    Tween& add(std::unique_ptr<Tween> t) {
        t->id = nextId++;
        Tween& ref = *t;
        if (!ref.tag.empty()) byTag[ref.tag].push_back(&ref);
        if (ref.bound) byTarget[ref.targetId].push_back(&ref);
        tweens.push_back(std::move(t));
        return ref;
    }

    template <class Key>
    static void unindex(std::unordered_map<Key, std::vector<Tween*>>& index, const Key& key, const Tween* t) {
        auto it = index.find(key);
        if (it == index.end()) return;
        std::erase(it->second, t);
        if (it->second.empty()) index.erase(it);
    }

    void kill(Tween& t) {
        t.dead = true;
        if (!updating) t.onComplete = nullptr;  // release what it captured; during an update the sweep does
    }

    void sweep() {
        std::erase_if(tweens, [this](const auto& t) {
            if (!t->dead) return false;
            if (!t->tag.empty()) unindex(byTag, t->tag, t.get());
            if (t->bound) unindex(byTarget, t->targetId, t.get());
            return true;
        });
    }

    // The later-activated tween decides a property: the earlier ones on the same object let go of it.
    void claim(Tween& winner) {
        if (!winner.bound) return;
        auto same = byTarget.find(winner.targetId);
        if (same == byTarget.end()) return;
        for (Tween* other : same->second) {
            Tween& o = *other;
            if (&o == &winner || o.dead || !o.active) continue;
            for (int i = 0; i < winner.channelCount; ++i) {
                const TweenProperty p = winner.channels[static_cast<std::size_t>(i)].property;
                auto first = o.channels.begin(), last = o.channels.begin() + o.channelCount;
                auto kept = std::remove_if(first, last, [p](const Channel& c) { return c.property == p; });
                o.channelCount = static_cast<int>(kept - first);
            }
        }
    }

    void activate(Tween& t) {
        t.active = true;
        DisplayObject* obj = t.target.get();
        if (!obj) return;
        if (t.blink) {
            obj->isVisible = true;
            obj->alpha = 1;
        }
        for (int i = 0; i < t.channelCount; ++i) {
            Channel& c = t.channels[static_cast<std::size_t>(i)];
            c.from = obj->property(c.property);
        }
        claim(t);
    }

    static void write(Tween& t, DisplayObject& obj, double now) {
        if (t.blink) {
            if (t.channelCount == 0) return;  // a later tween took the alpha over
            const double phase = std::fmod(now - t.start, t.time) / t.time;
            obj.alpha = static_cast<float>(phase < 0.5 ? 1 - 2 * phase : 2 * phase - 1);
            return;
        }
        const bool atEnd = now >= t.end();
        const double k = atEnd ? 1.0 : ease(t.easing, (now - t.start) / t.time);
        for (int i = 0; i < t.channelCount; ++i) {
            const Channel& c = t.channels[static_cast<std::size_t>(i)];
            // At the end the property lands exactly on its target, free of rounding.
            obj.property(c.property) = atEnd ? c.to : static_cast<float>(c.from + (c.to - c.from) * k);
        }
    }

    // Writes the tween's values for the clock time `now` and notes it when it has reached its end.
    void progress(Tween& t) {
        DisplayObject* obj = t.bound ? t.target.get() : nullptr;
        if (t.bound && !obj) {
            t.dead = true;  // its object was removed: it ends without calling back
            return;
        }
        if (obj) write(t, *obj, now);
        if (!t.blink && now >= t.end()) finishing.push_back(&t);
    }

    void update(double clock) {
        now = clock;
        updating = true;
        finishing.clear();
        // Only the tweens that exist now take part; those started by a completion wait for the next frame.
        const std::size_t count = tweens.size();
        for (std::size_t i = 0; i < count; ++i) {
            Tween& t = *tweens[i];
            if (!t.dead && t.active) progress(t);
        }
        // Then the tweens whose delay has just ended, in the order the delays ended: each reads its start
        // values after the running ones have moved (a pulse's second step starts where the first ended)
        // and claims its properties after the ones that started before it.
        activating.clear();
        for (std::size_t i = 0; i < count; ++i) {
            Tween& t = *tweens[i];
            if (!t.dead && !t.active && t.start <= now) activating.push_back(&t);
        }
        std::sort(activating.begin(), activating.end(), [](const Tween* a, const Tween* b) {
            return a->start != b->start ? a->start < b->start : a->id < b->id;
        });
        for (Tween* t : activating) {
            activate(*t);
            progress(*t);
        }
        std::sort(finishing.begin(), finishing.end(),
                  [](const Tween* a, const Tween* b) { return a->end() != b->end() ? a->end() < b->end() : a->id < b->id; });
        // A completion may start, cancel or remove anything, so each one is checked right before it runs.
        // The Tween objects stay allocated until the sweep, so these pointers remain valid.
        for (std::size_t i = 0; i < finishing.size(); ++i) {
            Tween& t = *finishing[i];
            if (t.dead) continue;  // cancelled by an earlier completion
            t.dead = true;
            if (t.bound && !t.target) continue;  // its object was removed by an earlier completion
            if (auto done = std::move(t.onComplete)) sink().guard(done);
        }
        updating = false;
        sweep();
    }
};

TweenManager::TweenManager(Events* events) : impl_(std::make_unique<Impl>(events)) {}
TweenManager::~TweenManager() = default;

TweenId TweenManager::to(DisplayObject& target, const TweenProps& props, TweenOptions options) {
    auto t = std::make_unique<Impl::Tween>();
    t->bound = true;
    t->target = target.ref();
    t->targetId = target.id();
    const std::pair<const std::optional<float>*, TweenProperty> fields[] = {
        {&props.x, TweenProperty::X},           {&props.y, TweenProperty::Y},
        {&props.xScale, TweenProperty::XScale}, {&props.yScale, TweenProperty::YScale},
        {&props.alpha, TweenProperty::Alpha},   {&props.rotation, TweenProperty::Rotation},
        {&props.intensity, TweenProperty::Intensity}};
    for (const auto& [value, property] : fields) {
        if (*value) t->channels[static_cast<std::size_t>(t->channelCount++)] = {property, 0, **value};
    }
    t->start = impl_->startAfter(options.delay);
    t->time = std::max(0.0, options.time);
    t->easing = options.easing;
    t->tag = std::move(options.tag);
    t->onComplete = std::move(options.onComplete);
    return impl_->add(std::move(t)).id;
}

TweenId TweenManager::after(double delayMs, std::function<void()> onComplete, std::string tag) {
    auto t = std::make_unique<Impl::Tween>();
    t->start = impl_->startAfter(delayMs);
    t->tag = std::move(tag);
    t->onComplete = std::move(onComplete);
    return impl_->add(std::move(t)).id;
}

TweenId TweenManager::blink(DisplayObject& target, double periodMs, double delayMs, std::string tag) {
    auto t = std::make_unique<Impl::Tween>();
    t->bound = true;
    t->blink = true;
    t->target = target.ref();
    t->targetId = target.id();
    t->channels[0] = {TweenProperty::Alpha, 1, 1};
    t->channelCount = 1;
    t->start = impl_->startAfter(delayMs);
    t->time = std::max(1.0, periodMs);
    t->tag = std::move(tag);
    return impl_->add(std::move(t)).id;
}

void TweenManager::cancel(TweenId id) {
    for (auto& t : impl_->tweens) {
        if (t->id == id && !t->dead) impl_->kill(*t);
    }
    if (!impl_->updating) impl_->sweep();
}

void TweenManager::cancel(const std::string& tag) {
    // The cancelled tweens are dead at once and leave the list at the next sweep: sweeping the whole
    // list on every cancel made a long chain of tags, each cancelled in turn, cost the square of its length.
    auto it = impl_->byTag.find(tag);
    if (it == impl_->byTag.end()) return;
    for (Impl::Tween* t : it->second) {
        if (!t->dead) impl_->kill(*t);
    }
}

void TweenManager::cancelTarget(const DisplayObject& target) {
    for (auto& t : impl_->tweens) {
        if (!t->dead && t->bound && t->targetId == target.id()) impl_->kill(*t);
    }
    if (!impl_->updating) impl_->sweep();
}

void TweenManager::cancelAll() {
    for (auto& t : impl_->tweens) impl_->kill(*t);
    if (!impl_->updating) impl_->sweep();
}

void TweenManager::update(double nowMs) {
    if (impl_->updating) return;  // a completion cannot drive the clock
    impl_->update(nowMs);
}

void TweenManager::setClock(std::function<double()> clock) { impl_->clock = std::move(clock); }

double TweenManager::now() const { return impl_->now; }

std::size_t TweenManager::size() const {
    return static_cast<std::size_t>(
        std::count_if(impl_->tweens.begin(), impl_->tweens.end(), [](const auto& t) { return !t->dead; }));
}

}  // namespace eng
