#include "ScriptText.h"

const std::vector<ScriptText::Row>& ScriptText::rows() {
    // Texts may hold commas but never a semicolon (the field separator) or a line break.
    static const std::vector<Row> all{
        {"pausetext", "Game paused. Take a breather!", "게임이 멈췄어요. 잠깐 쉬어 가요!"},
        // Shown while the ad is asked for: in a browser the player is offered the ad first, so the text
        // promises no ad at once.
        {"pausebefore", "Game paused. If a video ad is ready, you may watch it, and seeing it to the end earns you 50 coins.",
         "게임이 멈췄어요. 준비된 동영상 광고가 있으면 볼 수 있고, 끝까지 보면 코인 50개를 받아요."},
        {"pauseafter", "Ready? Tap the tick to play on, or the cross to leave. Leaving now earns no coins for this run.",
         "준비됐나요? 체크를 누르면 계속하고, X를 누르면 나가요. 지금 나가면 이번 판의 코인은 없어요."},
        {"consenttext",
         "May we show you ads picked for you? If you agree, our ad partner Google AdMob may use your device's "
         "advertising ID and how you use this app to choose ads that suit you. If you decline, you still see ads, "
         "just not personalised ones. Tap the tick to agree or the cross to decline. You can change this at any time "
         "with the AD button on the home screen.",
         "맞춤형 광고를 보여 드려도 될까요? 동의하시면 광고 파트너인 Google AdMob이 기기의 광고 ID와 앱 이용 "
         "정보를 사용해 관심에 맞는 광고를 골라요. 동의하지 않아도 광고는 나오지만, 맞춤형 광고는 아니에요. "
         "동의하려면 체크를, 거부하려면 X를 누르세요. 홈 화면의 AD 버튼으로 언제든지 바꿀 수 있어요."},
        {"coinError", "Not enough coins!", "코인이 부족해요!"},
        {"storageNotice", "This browser cannot keep your progress: your coins and best score last only until the page closes.",
         "이 브라우저에서는 진행 상황을 저장할 수 없어요. 코인과 최고 점수는 페이지를 닫을 때까지만 남아요."},
    };
    return all;
}

std::string ScriptText::csv() {
    std::string out = "key;EN;KO\r\n";
    for (const auto& row : rows()) {
        // Fields are joined as they stand, without quoting, so a semicolon in a text would shift
        // the columns after it and a line break would split the row.
        out += row.key + ";" + row.english + ";" + row.korean + "\r\n";
    }
    return out;
}
