/*
 * Asks the system for tracking permission as soon as it is built and passes the answer to the
 * owner.
 */
#include "Classes/Homes/AttBoard.h"

#include "Classes/Homes/UIManager.h"
#include "engine/Runtime.h"

namespace game::homes {

AttBoard::AttBoard(UIManager& owner, std::string boardName) : engine(&owner), name(std::move(boardName)) {
    eng::TrackingPermission* tracking = eng::rt().plugins().tracking.get();
    if (!tracking) {
        owner.setAttStatus("unavailable");
        return;
    }
    // The handler captures the token and the owner, not this, and uses the owner only while the
    // board exists.
    std::weak_ptr<char> alive = alive_;
    UIManager* target = engine;
    tracking->request([alive, target](const std::string& status) {
        if (!alive.expired()) {
            target->setAttStatus(status);
        }
    });
}

}  // namespace game::homes
