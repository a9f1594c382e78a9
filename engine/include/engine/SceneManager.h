#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Registry.h"
#include "engine/Scene.h"

namespace eng {

class Events;
class Group;
class TweenManager;

enum class SceneEffect { None, Fade, CrossFade };

// Named scenes, each with a view group kept at the bottom of the stage (below every root-layer object).
// gotoScene: the first visit builds the scene and runs `create`; then `hide will` on the current scene,
// `show will` on the new one, the effect, then `hide did` and `show did`. With no effect it all happens
// inside the call. "fade" fades the old view out over the first half of the time and the new one in over
// the second half; "crossFade" blends both over the whole time. Hidden views are kept (invisible).
// A scene whose building or `create` fails is reported once (to the error listeners) and never shown:
// the current scene stays, and later visits to the failed one change nothing.
class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;

    void add(std::string name, Factory factory);
    // Whether the scene is now the current one; false for an unknown scene or one that failed.
    bool gotoScene(const std::string& name, SceneEffect effect = SceneEffect::None, double timeMs = 0);

    // The scene shown or being shown, or nullopt before the first gotoScene.
    std::optional<std::string> currentName() const;
    Scene* find(const std::string& name) const;  // nullptr until built, and for one that failed
    Group* view(const std::string& name) const;  // nullptr until built, and for one that failed
    bool isTransitioning() const;

    // Runs the scene's `destroy`, removes its view and forgets it; the next visit builds it again.
    void removeScene(const std::string& name);
    // Drops every scene and then the registry (at app end; no scene events run).
    void shutdown();

    Registry& registry() { return registry_; }

    // Views go into `stage`; transitions run on `tweens`; scene events are guarded by `events`.
    SceneManager(Group& stage, TweenManager& tweens, Events& events);
    SceneManager();  // on the current runtime's stage, tweens and events
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

private:
    struct Impl;
    Registry registry_;  // declared first so it outlives the scenes, whose teardown may look services up
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
