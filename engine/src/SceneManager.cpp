#include "engine/SceneManager.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/Events.h"
#include "engine/Group.h"
#include "engine/Runtime.h"
#include "engine/TweenManager.h"

namespace eng {

namespace {
const std::string kTransitionTag = "__sceneTransition";
}

struct SceneManager::Impl {
    struct Entry {
        std::string name;
        Factory factory;
        std::unique_ptr<Scene> scene;
        Ref<Group> view;
        bool failed = false;  // its creation failed: reported then, never shown
        bool isBuilt() const { return scene && !failed; }
    };

    Group* stage;
    TweenManager* tweens;
    Events* events;
    std::vector<std::unique_ptr<Entry>> entries;  // pointers stay put while scenes are added
    Entry* current = nullptr;
    Entry* leaving = nullptr;  // during a transition, the scene being hidden
    bool transitioning = false;

    Impl(Group& stage, TweenManager& tweens, Events& events) : stage(&stage), tweens(&tweens), events(&events) {}

    Entry* find(const std::string& name) const {
        auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->name == name; });
        return it == entries.end() ? nullptr : it->get();
    }

    std::size_t builtViews() const {
        return static_cast<std::size_t>(
            std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e->view.get() != nullptr; }));
    }

    // Builds the scene and runs its `create`. A failure is reported once, here; the scene is then kept
    // aside, hidden, and never shown (what it made may still be referred to by listeners it installed).
    bool build(Entry& e) {
        bool made = false;
        events->guard([&] {
            e.scene = e.factory ? e.factory() : nullptr;
            made = true;
        });
        if (!e.scene) {
            if (made) events->reportError("scene \"" + e.name + "\" could not be built");
            e.failed = true;
            return false;
        }
        // Scene views stay at the bottom of the stage, below every root-layer object.
        auto& view = stage->insertAt(builtViews(), std::make_unique<Group>());
        view.isVisible = false;
        e.view = view.refAs<Group>();
        bool created = false;
        events->guard([&] {
            e.scene->create(view);
            created = true;
        });
        e.failed = !created;
        return created;
    }

    void finish() {
        if (!transitioning) return;
        transitioning = false;
        tweens->cancel(kTransitionTag);
        Entry* from = leaving;
        Entry* to = current;
        leaving = nullptr;
        if (from && from != to) {
            if (Group* v = from->view.get()) {
                v->isVisible = false;  // kept, invisible, ready for the next visit
                v->alpha = 1;
            }
            if (from->scene) events->guard([&] { from->scene->hide(ScenePhase::Did); });
        }
        if (to) {
            if (Group* v = to->view.get()) v->alpha = 1;
            if (to->scene) events->guard([&] { to->scene->show(ScenePhase::Did); });
        }
    }
};

SceneManager::SceneManager(Group& stage, TweenManager& tweens, Events& events)
    : impl_(std::make_unique<Impl>(stage, tweens, events)) {}

SceneManager::SceneManager()
    : SceneManager(Runtime::current().stage(), Runtime::current().tweens(), Runtime::current().events()) {}

SceneManager::~SceneManager() = default;

void SceneManager::add(std::string name, Factory factory) {
    if (auto* e = impl_->find(name)) {
        e->factory = std::move(factory);  // takes effect if the scene has not been built yet
        return;
    }
    auto e = std::make_unique<Impl::Entry>();
    e->name = std::move(name);
    e->factory = std::move(factory);
    impl_->entries.push_back(std::move(e));
}

bool SceneManager::gotoScene(const std::string& name, SceneEffect effect, double timeMs) {
    Impl& m = *impl_;
    Impl::Entry* next = m.find(name);
    if (!next) {
        m.events->reportError("gotoScene: no scene named \"" + name + "\"");
        return false;
    }
    // A change asked for during a transition first completes the running one.
    m.finish();
    if (next == m.current) return true;
    if (next->failed) return false;  // reported when its creation failed
    // Built before the current scene hears anything, so a failure leaves it shown as it was.
    if (!next->scene && !m.build(*next)) return false;

    Impl::Entry* from = m.current;
    if (from) m.events->guard([&] { from->scene->hide(ScenePhase::Will); });

    m.current = next;
    const bool animated = effect != SceneEffect::None && timeMs > 0;
    if (Group* v = next->view.get()) {
        m.stage->move(*v, m.builtViews() - 1);  // the incoming view on top of the other scene views
        v->isVisible = true;
        v->alpha = animated ? 0.f : 1.f;
    }
    m.events->guard([&] { next->scene->show(ScenePhase::Will); });

    m.leaving = from;
    m.transitioning = true;
    Group* fromView = from ? from->view.get() : nullptr;
    Group* toView = next->view.get();
    if (!animated || !toView) {
        m.finish();
        return true;
    }
    TweenOptions out{.time = timeMs, .tag = kTransitionTag};
    TweenOptions in{.time = timeMs, .tag = kTransitionTag, .onComplete = [&m] { m.finish(); }};
    if (effect == SceneEffect::Fade) {
        // The old view fades out over the first half, the new one in over the second.
        out.time = timeMs / 2;
        in.time = timeMs / 2;
        in.delay = timeMs / 2;
    }
    if (fromView) m.tweens->to(*fromView, {.alpha = 0.f}, std::move(out));
    m.tweens->to(*toView, {.alpha = 1.f}, std::move(in));
    return true;
}

void SceneManager::removeScene(const std::string& name) {
    Impl& m = *impl_;
    Impl::Entry* e = m.find(name);
    if (!e || !e->isBuilt()) return;
    if (m.transitioning && (m.current == e || m.leaving == e)) m.finish();
    m.events->guard([&] { e->scene->destroy(); });
    if (Group* v = e->view.get()) v->removeSelf();
    e->scene.reset();
    if (m.current == e) m.current = nullptr;
}

void SceneManager::shutdown() {
    impl_->transitioning = false;
    impl_->leaving = impl_->current = nullptr;
    for (auto& e : impl_->entries) e->scene.reset();
    registry_.clear();
}

std::optional<std::string> SceneManager::currentName() const {
    if (!impl_->current) return std::nullopt;
    return impl_->current->name;
}

Scene* SceneManager::find(const std::string& name) const {
    auto* e = impl_->find(name);
    return e && e->isBuilt() ? e->scene.get() : nullptr;
}

Group* SceneManager::view(const std::string& name) const {
    auto* e = impl_->find(name);
    return e && e->isBuilt() ? e->view.get() : nullptr;
}

bool SceneManager::isTransitioning() const { return impl_->transitioning; }

}  // namespace eng
