/*
 * Builds the two-button dialog for one reward: the words are chosen by language, placed around the
 * view's centre, and each button gets a callback that carries its own answer.
 */
#include "RewardOffer.h"

namespace {

struct Words {
    std::string title, body, watch, decline;
};

// Every language but "KO" falls back to English; 30 coins give the title "Earn 30 coins".
Words wordsFor(const std::string& language, int coins) {
    const std::string n = std::to_string(coins);
    if (language == "KO")
        return {"코인 " + n + "개 받기", "짧은 광고를 끝까지 보면 코인 " + n + "개를 받아요. 볼까요?", "보기",
                "괜찮아요"};
    return {"Earn " + n + " coins", "Watch a short ad to the end and earn " + n + " coins?", "Watch", "No thanks"};
}

}  // namespace

RewardOffer::RewardOffer(const std::string& language, int coins, Answer answer) {
    // The size and look of the engine's other dialogs (the rate dialog's panel and buttons).
    const float width = 440;
    view_ = eng::OverlayView::dialog(width, 300);
    eng::OverlayView& view = *view_;
    const float x = view.area().centerX(), y = view.area().centerY();
    const Words words = wordsFor(language, coins);
    title_ = words.title;
    view.addText(words.title, x, y - 90, 26, eng::OverlayView::kDialogInk, width - 40);
    view.addText(words.body, x, y - 20, 20, eng::OverlayView::kDialogMuted, width - 60);
    // Each callback holds its own copy of answer with the choice fixed, because the buttons
    // outlive the constructor's parameters.
    auto choose = [answer](bool watch) { return [answer, watch] { answer(watch); }; };
    // The positions are 210 apart and the buttons 190 wide, which leaves a gap of 20.
    view.addButton(words.watch, x - 105, y + 90, 190, 56, eng::OverlayView::kDialogButton,
                   eng::OverlayView::kDialogAction, choose(true));
    view.addButton(words.decline, x + 105, y + 90, 190, 56, eng::OverlayView::kDialogButton,
                   eng::OverlayView::kDialogAction, choose(false));
}
