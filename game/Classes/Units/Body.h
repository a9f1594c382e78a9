#pragma once

#include <string>

#include "Classes/Games/Point.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

namespace game::units {

class Snake;

// One segment of the snake's body, with its image in the snake's group.
class Body {
public:
    // Creates the image behind everything already in the snake's group.
    Body(Snake* engine, int index, double x, double y, double size);

    // Moves the image there and gives it the snake's brightness for this segment.
    void setPos(Point point);
    // The swallow pulse passing this segment.
    void effectBody();
    void clearSelf();

    double normalScale() const { return size / 16; }
    eng::Sprite* image() const { return image_.get(); }

    Snake* engine;
    int index;
    std::string tag;
    double x, y, size;

private:
    eng::Ref<eng::Sprite> image_;
};

}  // namespace game::units
