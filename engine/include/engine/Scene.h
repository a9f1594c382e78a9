#pragma once

namespace eng {

class Group;

// "will" runs before a scene's transition, "did" after it has finished.
enum class ScenePhase { Will, Did };

// A scene of the scene manager. Built on its first visit and kept while hidden: `create` runs once,
// then every visit repeats show and hide. The view is made and owned by the scene manager.
class Scene {
public:
    virtual ~Scene() = default;
    virtual void create(Group& view) { (void)view; }
    virtual void show(ScenePhase phase) { (void)phase; }
    virtual void hide(ScenePhase phase) { (void)phase; }
    virtual void destroy() {}
};

}  // namespace eng
