#pragma once

#include <string>

#include "Scenes/SceneController.h"
#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"

namespace game {

// Stands in for HomeManager and GameManager until they exist: a full-screen backdrop on which a tap
// goes on to the next scene, the way the real controllers leave their scenes. At home it also shows the
// coin counter and the best score.
class PlaceholderController : public SceneController {
public:
    struct Exit {
        std::string scene;
        eng::SceneEffect effect = eng::SceneEffect::None;
        double timeMs = 0;
    };

    PlaceholderController(eng::Group& group, Exit exit, bool showsCounters);
    void startPlay() override;
    void readyPlay() override {}
    void hidePlay() override {}
    void endPlay() override {}

private:
    eng::Ref<eng::Rect> backdrop_;
    bool showsCounters_;
};

}  // namespace game
