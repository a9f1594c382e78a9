#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DisplayObject.h"
#include "engine/Easing.h"

namespace eng {

class Events;

// Target values of a tween; a property left empty is not animated.
struct TweenProps {
    // Each has an initializer so designated initializers ({.alpha = 0}) compile without warnings.
    std::optional<float> x = {}, y = {}, xScale = {}, yScale = {}, alpha = {}, rotation = {}, intensity = {};
    bool empty() const { return !x && !y && !xScale && !yScale && !alpha && !rotation && !intensity; }
};

struct TweenOptions {
    double time = 500;   // ms
    double delay = 0;    // ms before the tween takes part; its start values are read when it ends
    Easing easing = Easing::Linear;
    std::string tag = {};  // tweens that are cancelled together share a tag
    std::function<void()> onComplete = {};  // once, at the end, unless cancelled or the target is gone
};

using TweenId = std::uint64_t;

// Runs every tween on the one clock. Tweens hold a Ref to their target: a tween whose target was
// removed ends silently, without calling back. When several running tweens animate the same property
// of one object, the one whose delay ended last decides. A tween nothing overrides leaves the property
// exactly at its target.
class TweenManager {
public:
    // Animates `target` towards `props`. With empty props it is a timer bound to the target.
    TweenId to(DisplayObject& target, const TweenProps& props, TweenOptions options);
    // A timer bound to no object: calls `onComplete` after `delay` ms.
    TweenId after(double delayMs, std::function<void()> onComplete, std::string tag = {});
    // Makes the target visible when it starts (after `delay`) and then alternates its alpha
    // 1 -> 0 -> 1 once per period, for ever (until cancelled or the target is removed).
    TweenId blink(DisplayObject& target, double periodMs, double delayMs = 0, std::string tag = {});

    // Stop without calling completions.
    void cancel(TweenId id);
    void cancel(const std::string& tag);
    void cancelTarget(const DisplayObject& target);
    void cancelAll();

    // Advances every tween to the clock time `nowMs` (the runtime calls this once per frame).
    void update(double nowMs);
    // Where new tweens read the time they start from; without one, the time of the last update. The
    // runtime gives the backend's clock, so a tween started between frames counts from that moment.
    void setClock(std::function<double()> clock);
    double now() const;
    std::size_t size() const;

    // Exceptions from completions go to `events` (when null, to a private sink that logs them).
    explicit TweenManager(Events* events = nullptr);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
