/*
 * Drives the app headlessly through its scenes, from logo to home to game and back, and checks
 * what happens on the way. The fixture starts the app with recording controllers in place of the
 * real ones; they append their calls to one shared log, so a test can compare the exact order of
 * calls across scenes. Time is virtual and moves when a test advances it, which makes fades and
 * delays exact to the millisecond. Services such as analytics appear when the logo ends, so tests
 * that read them first run the app to the home screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Data/Services.h"
#include "Main.h"
#include "Scenes/Game.h"
#include "Scenes/Home.h"
#include "Scenes/Logo.h"
#include "TestApp.h"

namespace game::test {
namespace {

using CallLog = std::vector<std::string>;

// Stands in for a scene's controller and writes down every call it gets.
class RecordingController : public SceneController {
public:
    // The log is shared by the recorders of both scenes, so the order of entries shows how the
    // calls of two scenes interleave.
    RecordingController(std::string name, std::shared_ptr<CallLog> log) : name_(std::move(name)), log_(std::move(log)) {}
    void startPlay() override { note("startPlay"); }
    void readyPlay() override { note("readyPlay"); }
    void hidePlay() override { note("hidePlay"); }
    void endPlay() override { note("endPlay"); }
    void updateFrame() override { note("updateFrame"); }
    void systemEvent(std::optional<eng::SystemEvent> event) override {
        // An empty optional is written as "none", which keeps a call without an event apart from
        // one that names it: "home:systemEvent:none" against "game:systemEvent:suspend".
        note(std::string("systemEvent:") + (event ? eng::toString(*event) : "none"));
    }

private:
    void note(const std::string& call) { log_->push_back(name_ + ":" + call); }
    std::string name_;
    std::shared_ptr<CallLog> log_;
};

// Tests call start() themselves, so that they can first set gameFails or write a save file that
// the app will meet while it starts.
class SceneFlowTest : public ::testing::Test {
protected:
    // Android is the default platform because immersive mode is applied there and several tests
    // count those calls. A derived fixture passes another device.
    explicit SceneFlowTest(eng::DeviceInfo device = TestApp::screen(640, 1280, "android")) : app(std::move(device)) {}

    void start() {
        StartOptions options;
        options.seed = 7;
        options.homeController = [this](eng::Group&) {
            // Counted inside the factory, so the tests can tell a controller that is built again
            // from one that is reused.
            ++homeBuilt;
            return std::make_unique<RecordingController>("home", log);
        };
        options.gameController = [this](eng::Group&, eng::Group&) {
            // Counted before the possible throw, so a failed attempt counts as well. gameFails is
            // read when the scene is built, not when start() runs.
            ++gameBuilt;
            if (gameFails) {
                // As a button would on a sheet that is not registered.
                throw std::runtime_error("no sheet \"pause\"");
            }
            return std::make_unique<RecordingController>("game", log);
        };
        startApp(std::move(options));
    }
    // Needs start() to have run, since the result of find() is dereferenced. The cast to a
    // reference throws std::bad_cast if the scene has another type.
    Logo& logoScene() { return dynamic_cast<Logo&>(*app.rt->scenes().find("Logo")); }
    // Gives an empty string when no scene is current, so a comparison with a scene name fails
    // instead of throwing.
    std::string current() { return app.rt->scenes().currentName().value_or(""); }
    // Matches whole entries, so the scene's prefix has to be given, as in "home:startPlay".
    long count(const std::string& call) { return std::count(log->begin(), log->end(), call); }
    // Runs to the end of the logo and of the fade to the home screen.
    void runToHome() { app.run(3700); }
    void clearLog() { log->clear(); }

    // Declared before the log and therefore destroyed after it. The recorders hold their own
    // shared_ptr, so one that outlives the fixture's pointer can still write.
    TestApp app;
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    int homeBuilt = 0;
    int gameBuilt = 0;
    bool gameFails = false;
};

TEST_F(SceneFlowTest, StartPreparesTheScreenSeedsAndOpensTheLogo) {
    start();
    EXPECT_TRUE(app.rt->device().statusBarHidden());
    EXPECT_EQ(app.rt->random().seedUsed(), 7u);
    EXPECT_EQ(current(), "Logo");
    // Once by the start itself, once by the logo's handler of the launch event.
    EXPECT_EQ(app.rt->device().immersiveCalls(), 2);
}

// The seed is bracketed by two clock readings because the second may change during startApp(); an
// exact comparison would then fail now and then.
TEST(SceneFlowSeed, WithoutASeedTheClockInWholeSecondsSeeds) {
    TestApp app;
    const auto before = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
    startApp();
    const auto after = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_GE(app.rt->random().seedUsed(), static_cast<std::uint64_t>(before));
    EXPECT_LE(app.rt->random().seedUsed(), static_cast<std::uint64_t>(after));
}

// The samples trace the whole timeline: alpha rises from 0 to 1 between 500 and 1000 ms, the
// brightness jumps to 0.5 at 2000, holds until 2500 and falls to 0 over the next 700 ms. At 2850
// half of that fall is done, which leaves 0.25; at 3150 there are 50 of the 700 ms left.
TEST_F(SceneFlowTest, LogoFadesInFlashesAndDims) {
    start();
    // This pointer may be used only while the logo scene is showing, so the checks after the
    // change to Home ask the scene again.
    eng::Image* logo = logoScene().logo();
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->hasBrightness);

    struct Sample {
        double at;
        float alpha, intensity;
    };
    const Sample samples[] = {{0, 0, 0},      {500, 0, 0},        {750, 0.5f, 0},  {1000, 1, 0},
                              {1990, 1, 0},   {2000, 1, 0.5f},    {2500, 1, 0.5f}, {2850, 1, 0.25f},
                              {3150, 1, 0.5f * 50 / 700}};
    for (const Sample& s : samples) {
        // The table holds absolute times but advance() takes a step, hence the difference.
        app.advance(s.at - app.now());
        EXPECT_NEAR(logo->alpha, s.alpha, 1e-4) << "alpha at " << s.at;
        EXPECT_NEAR(logo->intensity, s.intensity, 1e-4) << "intensity at " << s.at;
    }
    EXPECT_TRUE(app.rt->registry().keys().empty()) << "no service exists during the logo";
    EXPECT_EQ(current(), "Logo");
    EXPECT_EQ(homeBuilt, 0);

    app.advance(3200 - app.now());
    EXPECT_EQ(current(), "Home");
    EXPECT_EQ(app.rt->registry().keys().size(), 10u);
    EXPECT_EQ(*log, (CallLog{"home:startPlay"}));
    EXPECT_FALSE(logoScene().logo()) << "the logo image goes when the logo scene hides";

    // Steps of 1 ms place the end of the fade exactly: after 499 ms the home scene has started but
    // is not ready, and the 500th brings readyPlay. Together with the 3200 ms of the logo this
    // gives the 3700 of runToHome().
    app.run(499, 1);
    EXPECT_EQ(*log, (CallLog{"home:startPlay"}));
    app.advance(1);
    EXPECT_EQ(*log, (CallLog{"home:startPlay", "home:readyPlay"}));
}

// The two events add one immersive call each, from the logo's handler. The long run afterwards
// shows that they neither stop the logo's timeline nor start it a second time.
TEST_F(SceneFlowTest, SuspendDuringTheLogoOnlyReappliesImmersiveMode) {
    start();
    const int before = app.rt->device().immersiveCalls();
    app.run(1500);
    app.rt->events().dispatchSystem(eng::SystemEvent::Suspend);
    app.rt->events().dispatchSystem(eng::SystemEvent::Resume);
    EXPECT_EQ(app.rt->device().immersiveCalls(), before + 2);
    EXPECT_EQ(current(), "Logo");

    app.run(20000);
    EXPECT_EQ(current(), "Home");
    EXPECT_EQ(count("home:startPlay"), 1);
    EXPECT_EQ(count("home:readyPlay"), 1);
    EXPECT_EQ(homeBuilt, 1);
}

TEST_F(SceneFlowTest, RegistryHoldsTheTenServicesInOrderAndNothingElse) {
    start();
    runToHome();
    eng::Registry& registry = app.rt->registry();
    const std::vector<std::string> expected(services::keys.begin(), services::keys.end());
    EXPECT_EQ(registry.keys(), expected);
    EXPECT_EQ(expected, (std::vector<std::string>{"metaManager", "spriteManager", "propertyManager", "userManager",
                                                  "soundManager", "gameAnalytics", "adsManager", "coin", "best",
                                                  "cover"}));

    EXPECT_FALSE(registry.has("gameManager"));
    EXPECT_FALSE(registry.has(""));
    // find() answers an unknown key, or a key whose service has another type, with null, while
    // get() throws.
    EXPECT_EQ(services::find<MetaManager>("other"), nullptr);
    // A key holds its own service only.
    EXPECT_EQ(services::find<UserManager>("metaManager"), nullptr);
    EXPECT_THROW(services::get<Coin>("coins"), std::logic_error);
    EXPECT_EQ(services::coin().name(), "coin");
    EXPECT_EQ(&services::userManager(), registry.get<UserManager>("userManager"));
}

// Without an effect the change of scene completes inside gotoScene(), so all four calls are in the
// log at once. The old scene ends only after the new one has started.
TEST_F(SceneFlowTest, GameGetsFrameUpdatesOnlyBetweenReadyAndHide) {
    start();
    runToHome();
    clearLog();

    app.rt->scenes().gotoScene("Game");
    EXPECT_EQ(*log, (CallLog{"home:hidePlay", "game:startPlay", "home:endPlay", "game:readyPlay"}));
    // 50 ms in frames of 10 ms make 5 updates. The count is still 5 after the fade back, so the
    // outgoing game gets no update while it fades.
    app.run(50);
    EXPECT_EQ(count("game:updateFrame"), 5);

    app.rt->scenes().gotoScene("Home", eng::SceneEffect::CrossFade, 100);
    app.run(200);
    const auto hide = std::find(log->begin(), log->end(), "game:hidePlay");
    ASSERT_NE(hide, log->end());
    EXPECT_EQ(std::find(hide, log->end(), "game:updateFrame"), log->end()) << "no update after hidePlay";
    EXPECT_EQ(count("game:endPlay"), 1);
    EXPECT_EQ(count("home:readyPlay"), 1);
    EXPECT_EQ(count("game:updateFrame"), 5);
    EXPECT_EQ(current(), "Home");
}

// Home starts three times, once after the logo and once per round, yet its factory runs once.
// Controllers therefore have to cope with startPlay being called again on the same object.
TEST_F(SceneFlowTest, ControllersAreBuiltOnceAndReused) {
    start();
    runToHome();
    for (int round = 0; round < 2; ++round) {
        app.rt->scenes().gotoScene("Game");
        app.run(30);
        app.rt->scenes().gotoScene("Home", eng::SceneEffect::CrossFade, 100);
        app.run(200);
    }
    EXPECT_EQ(homeBuilt, 1);
    EXPECT_EQ(gameBuilt, 1);
    EXPECT_EQ(count("game:startPlay"), 2);
    EXPECT_EQ(count("home:startPlay"), 3);
}

// Handlers stay installed after their scene is left: the game still hears of the suspend while
// Home is showing. The home controller is called without the event, the game controller with it.
TEST_F(SceneFlowTest, SystemEventsReachEveryControllerWhoseSceneWasLoaded) {
    start();
    runToHome();
    app.rt->scenes().gotoScene("Game");
    app.rt->scenes().gotoScene("Home");
    clearLog();
    const int before = app.rt->device().immersiveCalls();

    app.rt->events().dispatchSystem(eng::SystemEvent::Suspend);
    EXPECT_EQ(count("home:systemEvent:none"), 1);
    EXPECT_EQ(count("game:systemEvent:suspend"), 1);
    // The logo's, the home's and the game's handlers each re-apply it.
    EXPECT_EQ(app.rt->device().immersiveCalls(), before + 3);
}

// Throws from a tween completion, where the engine catches it and hands it to the error listeners.
void raiseUncaughtError(TestApp& app, const std::string& message) {
    // The message is captured by value because the lambda runs later, in the frame that advance()
    // triggers.
    app.rt->tweens().after(0, [message] { throw std::runtime_error(message); });
    app.advance(10);
}

// Keeps the order of reporting and leaves out other severities. It needs the analytics service, so
// callers first run past the end of the logo.
std::vector<std::string> criticalReports() {
    std::vector<std::string> messages;
    for (const auto& report : services::gameAnalytics().errors()) {
        if (report.severity == "Critical") {
            messages.push_back(report.message);
        }
    }
    return messages;
}

// One error yields one report per installed handler, in the order in which they were installed:
// the logo's with the prefix "@logo", the home's without a prefix, the game's with "@game". That
// makes two reports at home and three once the game scene has been loaded. Coming back to Home
// still gives three, so a return installs no second handler.
TEST_F(SceneFlowTest, EveryInstalledHandlerReportsAnUncaughtErrorOnce) {
    start();
    app.run(1000);
    raiseUncaughtError(app, "during the logo");
    runToHome();
    EXPECT_TRUE(criticalReports().empty()) << "nothing reports before analytics exists";

    raiseUncaughtError(app, "at home");
    EXPECT_EQ(criticalReports(), (std::vector<std::string>{"@logoat home", "at home"}));

    app.rt->scenes().gotoScene("Game");
    raiseUncaughtError(app, "in game");
    app.rt->scenes().gotoScene("Home");
    raiseUncaughtError(app, "home again");
    EXPECT_EQ(criticalReports(),
              (std::vector<std::string>{"@logoat home", "at home", "@logoin game", "in game", "@gamein game",
                                        "@logohome again", "home again", "@gamehome again"}));
    EXPECT_EQ(current(), "Home") << "the app goes on";
}

// The single failure is reported twice, by the logo's and the home's handlers. The second
// gotoScene() adds neither a report nor a build attempt, which is why gameBuilt stays at 1.
TEST_F(SceneFlowTest, AGameSceneThatCannotBeBuiltIsReportedOnceAndTheHomeScreenStays) {
    gameFails = true;
    start();
    runToHome();
    clearLog();
    app.rt->scenes().gotoScene("Game");
    app.run(100);
    app.rt->scenes().gotoScene("Game");
    EXPECT_EQ(criticalReports(), (std::vector<std::string>{"@logono sheet \"pause\"", "no sheet \"pause\""}));
    EXPECT_EQ(gameBuilt, 1);
    EXPECT_EQ(current(), "Home");
    EXPECT_TRUE(log->empty()) << "the home controller was neither hidden nor told anything";
    app.rt->events().dispatchSystem(eng::SystemEvent::Suspend);
    EXPECT_EQ(*log, CallLog{"home:systemEvent:none"}) << "no handler of the game scene was installed";
}

TEST_F(SceneFlowTest, SaveFileProblemsAtStartReachAnalyticsOnceItExists) {
    // Has to come before start(), because the file must be in place when the user manager is
    // created at the end of the logo. That service is registered before analytics, so the problem
    // has to be kept until it can be reported.
    app.writeDocument(UserManager::gameFile, "not json at all");
    start();
    runToHome();
    const auto& reports = services::gameAnalytics().errors();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].message.find("gamefile.json"), std::string::npos);
    EXPECT_NE(reports[0].message.find("gamefile.json.bad1"), std::string::npos);
}

class DesktopSceneFlowTest : public SceneFlowTest {
protected:
    // Same screen as the base fixture, so the platform is the only difference.
    DesktopSceneFlowTest() : SceneFlowTest(TestApp::screen(640, 1280, "desktop")) {}
};

TEST_F(DesktopSceneFlowTest, ImmersiveModeIsForAndroidOnly) {
    start();
    runToHome();
    app.rt->events().dispatchSystem(eng::SystemEvent::Resume);
    EXPECT_EQ(app.rt->device().immersiveCalls(), 0);
    EXPECT_TRUE(app.rt->device().statusBarHidden());
}

// Covers both sides of the height-to-width ratio of 1.5. With 1387 / 640, about 2.17, the logo is
// 480 wide, three quarters of 640; with 853.33 / 640, about 1.33, it is 240. The centre lies 15
// percent of the height below 320, for example 320 + 144 = 464 at a height of 960.
TEST(LogoPlacement, ScalesToThreeQuartersOfTheWidthOnTallScreens) {
    struct Case {
        float width, height;
        double shownWidth, centreY;
    };
    const Case cases[] = {{640, 1387, 480, 320 + 1387 * 0.15},
                          {640, 853.33f, 240, 320 + 853.33 * 0.15},
                          {640, 960, 480, 320 + 960 * 0.15}};  // H / W of exactly 1.5 is tall
    for (const Case& c : cases) {
        // A new app per case, since the logo is placed for the screen that the app starts with.
        TestApp app(TestApp::screen(c.width, c.height));
        startApp(1);
        auto& logo = dynamic_cast<Logo&>(*app.rt->scenes().find("Logo"));
        ASSERT_NE(logo.logo(), nullptr);
        EXPECT_NEAR(logo.logo()->xScale * Logo::imageWidth, c.shownWidth, 1e-3) << c.height;
        EXPECT_FLOAT_EQ(logo.logo()->xScale, logo.logo()->yScale);
        EXPECT_NEAR(logo.logo()->x, 320, 1e-3);
        EXPECT_NEAR(logo.logo()->y, c.centreY, 1e-2) << c.height;
        EXPECT_EQ(logo.logo()->alpha, 0);
        app.run(1000);  // faded in
        // The recorder is read for the last rendered frame, so the faded-in picture has to be
        // rendered explicitly first.
        app.rt->render();
        const auto& calls = app.backend.recorder().lastFrame();
        const auto drawn = std::find_if(calls.begin(), calls.end(), [](const auto& call) {
            return call.detail.find("Res/Logo/logo.png") != std::string::npos;
        });
        ASSERT_NE(drawn, calls.end());
        EXPECT_NEAR(drawn->width, c.shownWidth, 1e-3) << "the picture itself is drawn that wide";
    }
}

}  // namespace
}  // namespace game::test
