/*
 * Fills the layout frame with one coloured rectangle whose touch listener leads to the exit scene.
 * The listener owns its copy of the exit, so it does not reach back into the controller.
 */
#include "Scenes/PlaceholderController.h"

#include "Classes/Data/Services.h"
#include "engine/Runtime.h"

namespace game {

PlaceholderController::PlaceholderController(eng::Group& group, Exit exit, bool showsCounters)
    : showsCounters_(showsCounters) {
    // Reads the layout from the meta manager, so the shared services must be registered before
    // this is built.
    const LayoutRect& frame = services::metaManager().pos.frame;
    eng::Rect& backdrop = eng::rt().newRect(&group, static_cast<float>(frame.x), static_cast<float>(frame.y),
                                            static_cast<float>(frame.width), static_cast<float>(frame.height));
    backdrop.fill = showsCounters ? eng::Color::rgb255(30, 30, 40) : eng::Color::rgb255(20, 60, 30);
    backdrop.setTouchListener([exit = std::move(exit)](const eng::TouchEvent& event) {
        // The scene changes when the touch ends, not when it begins, so one tap asks for one
        // change.
        if (event.phase == eng::TouchPhase::Ended) {
            eng::rt().scenes().gotoScene(exit.scene, exit.effect, exit.timeMs);
        }
        return true;
    });
    backdrop_ = backdrop.refAs<eng::Rect>();
}

void PlaceholderController::startPlay() {
    if (showsCounters_) {
        services::coin().startPlay();
        services::best().startPlay();
    }
}

}  // namespace game
