// The one error a player sees, "not enough coins", flashes over the continue board: in every
// language and on every screen it must fit inside that board, in the game's own font.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/Letterbox.h"

namespace {

// The coin error's texts, one per language, as the bundle's text table holds them.
std::vector<std::string> coinErrorTexts() {
    std::ifstream in(SNAKE_BUNDLE "/Res/script-1.csv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("coinError;", 0) != 0) continue;
        std::vector<std::string> texts;
        std::stringstream fields(line.substr(10));
        for (std::string field; std::getline(fields, field, ';');) texts.push_back(field);
        return texts;
    }
    return {};
}

struct ErrorScreen {
    const char* name;
    int width, height;
    eng::Insets insets;
};

TEST(ErrorText, TheCoinErrorFitsInsideTheBoardInEveryLanguageOnEveryScreen) {
    const std::vector<std::string> texts = coinErrorTexts();
    ASSERT_EQ(texts.size(), 2u) << "English and Korean";
    const ErrorScreen screens[] = {{"phone", 1080, 2160, {}},      {"tall-phone", 1080, 2340, {130, 60, 0, 0}},
                              {"tablet", 1536, 2048, {}},     {"square", 1000, 1000, {}},
                              {"landscape", 1920, 1080, {}},  {"tall iPhone", 1170, 2532, {}}};
    RenderFixture fx(640, 640);
    for (const ErrorScreen& screen : screens) {
        // The layout's rule: a screen with room for the whole 640 x 896 field between its 110-unit
        // margins is a phone (buttons of 60); a squarer one fits the field into its height less
        // 80-unit margins (buttons of 40). The board is three quarters of the field wide, the error's
        // font half a button.
        const eng::Letterbox box = eng::Letterbox::fit(screen.width, screen.height, screen.insets);
        const bool phone = 2 * 110 + 896 <= box.safeHeight;
        const double field = phone ? 640 : (box.visibleHeight - 2 * 80) / 1.4;
        const double board = 0.75 * field;
        for (const std::string& text : texts) {
            eng::TextStyle style;
            style.text = text;
            style.fontSize = phone ? 30 : 20;
            float w = 0, h = 0;
            fx.renderer().measureText(style, w, h);
            EXPECT_GT(w, 0);
            // A margin of half a button's text on each side, so it does not touch the board's edge.
            EXPECT_LE(w + style.fontSize, board) << '"' << text << "\" on " << screen.name << ": " << w << " of " << board;
        }
    }
}

}  // namespace
