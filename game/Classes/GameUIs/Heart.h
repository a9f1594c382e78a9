#pragma once

#include <string>
#include <vector>

#include "Classes/Data/LayoutShapes.h"
#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace game::games {
class UIManager;
}

namespace game::units {
class Snake;
}

namespace game::gameuis {

// The heart meter of the top bar, the snake's power gauge: a level from 0 to 10 that sets the snake's
// speed and, when full, puts it into power mode.
class Heart {
public:
    static constexpr const char* tag = "lifebarTag";

    Heart(games::UIManager* engine, std::string name);
    ~Heart();

    void startPlay();
    // A flying heart has arrived; counts only while the snake is alive in its normal mode.
    void addPoison(const std::string& kind);
    void addLife(int delta);
    void showLife();
    void effectAdd();
    // Documented as `continue`: full again.
    void continueHeart();
    void setVisible(bool flag);

    eng::Sprite* image() const { return image_.get(); }
    eng::Rect* bar() const { return bar_.get(); }
    double normalScale() const { return pos.image.size / 32; }

    games::UIManager* engine;
    std::string name;
    int lifesum = 0;
    int lifegap = 10;
    std::vector<std::string> names{"image", "base", "bar", "frame"};
    struct Positions {
        Anchor image;
        StyledBox base, bar, frame;
    } pos;

private:
    units::Snake* snake() const;

    eng::Ref<eng::Rect> base_, bar_, frame_;
    eng::Ref<eng::Sprite> image_;
};

}  // namespace game::gameuis
