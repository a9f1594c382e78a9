#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Commons/ButtonOwner.h"
#include "Classes/Homes/HomeStatus.h"
#include "engine/DisplayObject.h"
#include "engine/Group.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TouchEvent.h"

namespace game::homes {

class AttBoard;
class ConsentBoard;
class HomeManager;
class OptionBoard;

// The home display: the two-part title, four creatures that croak at random, the blinking
// "TOUCH TO START", the option board, and the advertising question (consent board or tracking request).
class UIManager {
public:
    static constexpr const char* tag = "homeTag";
    static constexpr double promptDelayMs = 1500;
    static constexpr double promptPeriodMs = 2000;
    static constexpr int croakMinMs = 2000, croakMaxMs = 5000;
    // The first delay of each creature, "image1" to "image4".
    static constexpr double firstDelaysMs[4] = {5000, 3000, 2000, 1000};

    explicit UIManager(HomeManager& engine);
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    void startPlay();
    void readyPlay() {}
    void endPlay() {}
    void setStatus(HomeStatus status);
    void hidePlay();
    void setImageVisible(bool isVisible);
    void setTouchVisible(bool isVisible);
    // One croak of creature i (1 to 4), and the timer of the next one.
    void playImage(int i);

    // The advertising question.
    void touchListener(const eng::TouchEvent& event);
    void setConsentStatus();
    void showConsentBoard();
    void showAttBoard();
    void setAttStatus(const std::string& status);
    void saveConsentStatus(const std::string& value);
    void checkOption();

    HomeManager& engine() const { return *engine_; }
    OptionBoard& optionBoard() const { return *optionBoard_; }
    ConsentBoard* board() const { return board_.get(); }
    AttBoard* attBoard() const { return attBoard_.get(); }
    eng::DisplayObject* image(const std::string& name) const;

    std::vector<std::string> names{"image1", "image2", "image3", "image4"};
    PosTable pos;

private:
    void initPos();
    void initImages();
    // The title lines hold the title sheet, so they are there only while this screen is up; made in
    // a group of their own, laid where they were first drawn, so that made again they keep that place.
    void placeTitles();
    void removeTitles();
    eng::Sprite* sprite(const std::string& name) const;

    HomeManager* engine_;
    std::map<std::string, eng::Ref<eng::DisplayObject>> images_;
    eng::Ref<eng::Group> titles_;
    std::unique_ptr<OptionBoard> optionBoard_;
    std::unique_ptr<ConsentBoard> board_;
    std::unique_ptr<AttBoard> attBoard_;
};

}  // namespace game::homes
