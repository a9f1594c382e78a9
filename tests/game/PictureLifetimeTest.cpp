#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Classes/Games/GameManager.h"
#include "Classes/Games/GameStatus.h"
#include "Main.h"
#include "TestApp.h"

namespace game::test {
namespace {

constexpr const char* kLogo = "Res/Logo/logo.png";
constexpr const char* kTitle = "Res/Titles/titleEN.png";  // the home screen's own: its language's title lines
constexpr const char* kOtherTitle = "Res/Titles/titleKO.png";

// The pictures' own names in the bundle ("Res/..."), whatever folder the bundle lies in.
std::string bundleName(const std::string& path) {
    const std::size_t at = path.rfind("Res/");
    return at == std::string::npos ? path : path.substr(at);
}

// The pictures the game holds in the headless renderer, from the logo to the home screen, into the game
// and back, twice over.
class PictureLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.writeDocument("optionfile.json", R"({"consent": "consent"})");
        startApp(2024);
    }
    std::string scene() { return app.rt->scenes().currentName().value_or(""); }
    std::vector<std::string> held() {
        std::vector<std::string> names;
        for (const std::string& path : app.backend.recorder().heldPictures()) names.push_back(bundleName(path));
        return names;
    }
    // The pictures the next frame draws.
    std::set<std::string> drawn() {
        app.rt->render();
        std::set<std::string> names;
        for (const auto& call : app.backend.recorder().lastFrame()) {
            if (call.kind == "image" || call.kind == "sprite") names.insert(bundleName(call.detail));
        }
        return names;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.advance(1000.0 / 60);
    }
    // From the home screen into a game: the first frame of the game draws only pictures that were
    // already held before the change, so none of them waits for a decode.
    void enterGame() {
        const std::vector<std::string> before = held();
        app.rt->touch().inject(eng::TouchPhase::Began, 320, 900);
        app.rt->touch().inject(eng::TouchPhase::Ended, 320, 900);
        ASSERT_EQ(scene(), "Game");
        for (const std::string& picture : drawn()) {
            EXPECT_TRUE(std::binary_search(before.begin(), before.end(), picture)) << picture << " was not loaded ahead";
        }
        frames(30);
    }
    // The game ends and the home screen comes back once its pictures, not held in play, are decoded
    // (the backend stands in for a browser still decoding them); its first frame draws what was held.
    void leaveGame() {
        app.backend.recorder().setPicturesDecoding(1);
        findGameManager()->setStatus(games::GameStatus::Change);
        frames(7);
        EXPECT_EQ(scene(), "Game") << "the change waits for the home screen's pictures";
        const std::vector<std::string> before = held();
        EXPECT_TRUE(std::binary_search(before.begin(), before.end(), kTitle)) << "loaded when the change is due";
        app.backend.recorder().setPicturesDecoding(0);
        for (int i = 0; i < 10 && scene() != "Home"; ++i) frames(1);
        ASSERT_EQ(scene(), "Home");
        for (const std::string& picture : drawn()) {
            EXPECT_TRUE(std::binary_search(before.begin(), before.end(), picture)) << picture << " was not loaded ahead";
        }
        frames(10);
    }

    TestApp app;
};

TEST_F(PictureLifetimeTest, TheLogoGoesWithItsScreenAndTheHeldSetReturnsAfterEachVisit) {
    app.advance(0);
    EXPECT_EQ(held(), std::vector<std::string>{kLogo}) << "the logo screen holds its logo alone";
    app.run(3700);  // the logo and the fade to the home screen
    ASSERT_EQ(scene(), "Home");
    const std::vector<std::string> home = held();
    EXPECT_FALSE(std::binary_search(home.begin(), home.end(), kLogo));
    EXPECT_TRUE(std::binary_search(home.begin(), home.end(), kTitle));
    EXPECT_FALSE(std::binary_search(home.begin(), home.end(), kOtherTitle)) << "only the game's language's titles";
    // The game's pictures are held from the home screen on: the field, the continue board's picture.
    EXPECT_TRUE(std::binary_search(home.begin(), home.end(), "Res/UIs/tile.png"));
    EXPECT_TRUE(std::binary_search(home.begin(), home.end(), "Res/Titles/fail.png"));

    std::vector<std::string> inGame;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        enterGame();
        if (round == 0) inGame = held();
        EXPECT_EQ(held(), inGame) << "nothing grows from one game to the next";
        for (const char* homeOnly : {kTitle, "Res/UIs/option.png"}) {
            EXPECT_FALSE(std::binary_search(inGame.begin(), inGame.end(), homeOnly)) << homeOnly << " held in play";
        }
        leaveGame();
        EXPECT_EQ(held(), home);
    }
    // Each picture is held once: one load shared by every sprite of it.
    const std::vector<std::string> all = held();
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

}  // namespace
}  // namespace game::test
