/*
 * Checks how the scene manager builds, shows, blends and removes scenes, mostly by comparing one
 * shared event log with an exact list. Each LoggingScene appends to that log when the manager
 * calls it, so the order between two scenes is visible as well as the calls themselves.
 * Transitions advance only with step() or run(), which lets a test look at the alphas at a chosen
 * moment. The last test covers the registry of typed services and needs no scene.
 */
#include "EngineFixture.h"

using namespace eng;

namespace {

// Writes every event it receives into a shared log, as "<name> <event>".
class LoggingScene : public Scene {
public:
    // Keeps a reference to the log and not a copy, so the log has to outlive every call the
    // manager makes to the scene.
    LoggingScene(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void create(Group& view) override {
        log_.push_back(name_ + " create");
        view_ = &view;
    }
    void show(ScenePhase p) override { log_.push_back(name_ + (p == ScenePhase::Will ? " show will" : " show did")); }
    void hide(ScenePhase p) override { log_.push_back(name_ + (p == ScenePhase::Will ? " hide will" : " hide did")); }
    void destroy() override { log_.push_back(name_ + " destroy"); }
    Group* view_ = nullptr;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class SceneTest : public EngineTest {
protected:
    SceneTest() {
        for (const char* name : {"Logo", "Home", "Game"}) {
            // The manager calls this factory when a scene has to be built, not at registration, so
            // a scene that is never visited never appears in the log.
            scenes.add(name, [this, name] { return std::make_unique<LoggingScene>(name, log); });
        }
    }
    // Only for scenes that have a view: view() gives null once a scene is removed, and this
    // dereferences it unchecked.
    float alphaOf(const std::string& name) { return scenes.view(name)->alpha; }
    bool visible(const std::string& name) { return scenes.view(name)->isVisible; }

    SceneManager& scenes = runtime.scenes();
    std::vector<std::string> log;
};

}  // namespace

TEST_F(SceneTest, CreateRunsOnceAcrossVisitsAndPhasesComeInOrder) {
    scenes.gotoScene("Home");
    scenes.gotoScene("Game");
    scenes.gotoScene("Home");
    // On a change the new scene is created before the old one hears anything, then both get "will"
    // and both get "did", the outgoing one first each time. The third visit logs no "Home create",
    // because the scene was kept.
    EXPECT_EQ(log, (std::vector<std::string>{"Home create", "Home show will", "Home show did",  //
                                             "Game create", "Home hide will", "Game show will", "Home hide did",
                                             "Game show did",  //
                                             "Game hide will", "Home show will", "Game hide did", "Home show did"}));
    EXPECT_EQ(scenes.currentName(), "Home");
    EXPECT_TRUE(visible("Home"));
    EXPECT_FALSE(visible("Game"));  // kept, hidden
    EXPECT_NE(scenes.find("Game"), nullptr);
}

TEST_F(SceneTest, FadeOutsTheOldViewOverTheFirstHalfAndInsTheNewOneOverTheSecond) {
    scenes.gotoScene("Logo");
    log.clear();
    scenes.gotoScene("Home", SceneEffect::Fade, 500);
    EXPECT_EQ(log, (std::vector<std::string>{"Home create", "Logo hide will", "Home show will"}));
    EXPECT_TRUE(scenes.isTransitioning());
    EXPECT_EQ(alphaOf("Home"), 0.f);
    // Each half lasts 250 ms: after 125 ms the old view is at 1 - 125 / 250 = 0.5, and after 375
    // ms the new one is at 0.5. The 124 ms step stops at 499 ms, just before the end.
    step(125);
    EXPECT_NEAR(alphaOf("Logo"), 0.5, 1e-6);
    EXPECT_EQ(alphaOf("Home"), 0.f);
    step(125);
    EXPECT_NEAR(alphaOf("Logo"), 0, 1e-6);
    step(125);
    EXPECT_NEAR(alphaOf("Home"), 0.5, 1e-6);
    step(124);
    EXPECT_EQ(log.size(), 3u);  // nothing "did" before the time is over
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Home create", "Logo hide will", "Home show will", "Logo hide did",
                                             "Home show did"}));
    EXPECT_FALSE(scenes.isTransitioning());
    EXPECT_FALSE(visible("Logo"));
    EXPECT_EQ(alphaOf("Logo"), 1.f);  // ready to be shown again
    EXPECT_EQ(alphaOf("Home"), 1.f);
}

TEST_F(SceneTest, CrossFadeBlendsBothViewsOverTheWholeTime) {
    scenes.gotoScene("Game");
    scenes.gotoScene("Home", SceneEffect::CrossFade, 100);
    step(50);
    // At 50 of 100 ms both views are halfway, unlike the fade, where one view waits for the other.
    EXPECT_NEAR(alphaOf("Game"), 0.5, 1e-6);
    EXPECT_NEAR(alphaOf("Home"), 0.5, 1e-6);
    EXPECT_TRUE(visible("Game"));
    step(50);
    EXPECT_EQ(log.back(), "Home show did");
    EXPECT_FALSE(visible("Game"));
}

TEST_F(SceneTest, AChangeDuringATransitionFinishesTheRunningOneFirst) {
    scenes.gotoScene("Logo");
    scenes.gotoScene("Home", SceneEffect::Fade, 500);
    step(100);
    log.clear();
    scenes.gotoScene("Game");
    // The interrupted fade delivers its two outstanding "did" events before Game is even created,
    // so each "will" is still paired with its "did".
    EXPECT_EQ(log, (std::vector<std::string>{"Logo hide did", "Home show did", "Game create", "Home hide will",
                                             "Game show will", "Home hide did", "Game show did"}));
    // Runs past the moment the 500 ms fade would have ended, to show that nothing of it is left to
    // fire a second time.
    run(600);
    EXPECT_EQ(log.size(), 7u);
    EXPECT_TRUE(visible("Game"));
    EXPECT_FALSE(visible("Home"));
}

TEST_F(SceneTest, SceneViewsStayBelowRootLayerObjects) {
    // Created before any scene, yet it has to be drawn last: scene views go beneath the root
    // layer's objects whatever the order of creation.
    Rect& cover = runtime.newRect(nullptr, 0, 0, 10, 10);
    scenes.gotoScene("Home");
    Rect& backdrop = runtime.newRect(scenes.view("Home"), 0, 0, 10, 10);
    scenes.gotoScene("Game");
    Rect& field = runtime.newRect(scenes.view("Game"), 0, 0, 10, 10);
    scenes.gotoScene("Home", SceneEffect::CrossFade, 100);
    step(50);
    std::vector<std::uint64_t> order;
    for (const auto& c : draw()) order.push_back(c.objectId);
    // Both views draw during the blend, the incoming one above the other, and the cover above both.
    EXPECT_EQ(order, (std::vector{field.id(), backdrop.id(), cover.id()}));
}

TEST_F(SceneTest, ASceneThatFailsToBuildIsReportedOnceAndNeverShown) {
    std::vector<std::string> errors;
    runtime.events().addErrorListener([&](const std::string& m) { errors.push_back(m); });
    struct ThrowingScene : LoggingScene {
        using LoggingScene::LoggingScene;
        void create(Group& view) override {
            // Logs before throwing, which leaves proof in the log of how often create() was really
            // tried.
            LoggingScene::create(view);
            throw std::runtime_error("create failed");
        }
    };
    scenes.add("BadCreate", [this] { return std::make_unique<ThrowingScene>("BadCreate", log); });
    scenes.add("BadFactory", []() -> std::unique_ptr<Scene> { throw std::runtime_error("factory failed"); });
    scenes.add("NoScene", [] { return std::unique_ptr<Scene>(); });
    scenes.gotoScene("Home");
    log.clear();
    EXPECT_FALSE(scenes.gotoScene("Nowhere"));
    // Covers a create() that throws, a factory that throws and a factory that returns null. The
    // second visit also fails, but adds no error and does not try to build again.
    for (const char* name : {"BadCreate", "BadFactory", "NoScene"}) {
        EXPECT_FALSE(scenes.gotoScene(name, SceneEffect::Fade, 500)) << name;
        EXPECT_FALSE(scenes.gotoScene(name)) << name << ": a second visit changes nothing";
        EXPECT_EQ(scenes.find(name), nullptr) << name;
    }
    // One for the unknown name and one for each of the three broken scenes, in the order visited.
    ASSERT_EQ(errors.size(), 4u) << "each failure once";
    EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
    EXPECT_EQ(errors[1], "create failed");
    EXPECT_EQ(errors[2], "factory failed");
    EXPECT_NE(errors[3].find("NoScene"), std::string::npos);
    EXPECT_EQ(log, std::vector<std::string>{"BadCreate create"}) << "the shown scene heard nothing";
    EXPECT_EQ(scenes.currentName(), "Home");
    EXPECT_FALSE(scenes.isTransitioning());
    EXPECT_TRUE(visible("Home"));
    // A failed change must not block later ones.
    EXPECT_TRUE(scenes.gotoScene("Game"));
}

TEST_F(SceneTest, RemoveSceneRunsDestroyAndTheNextVisitBuildsItAgain) {
    scenes.gotoScene("Home");
    scenes.gotoScene("Game");
    log.clear();
    scenes.removeScene("Home");
    EXPECT_EQ(log, std::vector<std::string>{"Home destroy"});
    EXPECT_EQ(scenes.view("Home"), nullptr);
    scenes.gotoScene("Home");
    // Entry 0 is still "Home destroy", so entry 1 is the first event of the new visit. A scene
    // that was only hidden would skip "create" here.
    EXPECT_EQ(log.at(1), "Home create");
}

TEST_F(EngineTest, RegistryHoldsTypedServicesInTheOrderTheyWereSet) {
    Registry& reg = runtime.registry();
    reg.set("metaManager", std::make_unique<int>(1));
    reg.set("coin", std::make_unique<std::string>("coins"));
    // Setting an existing key replaces the service but keeps its place, so "metaManager" still
    // comes before "coin" in keys().
    reg.set("metaManager", std::make_unique<int>(2));
    EXPECT_EQ(*reg.get<int>("metaManager"), 2);
    // Asking for the wrong type gives null, just as an unknown key does, so the caller cannot tell
    // the two apart.
    EXPECT_EQ(reg.get<int>("coin"), nullptr);  // wrong type
    EXPECT_EQ(reg.get<int>("best"), nullptr);
    EXPECT_EQ(reg.keys(), (std::vector<std::string>{"metaManager", "coin"}));
}
