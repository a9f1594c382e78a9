#pragma once

#include <memory>

#include "Scenes/Controllers.h"
#include "engine/Scene.h"

namespace game {

// The home screen: one display group and the home controller, built at the first visit.
class Home : public eng::Scene {
public:
    explicit Home(HomeControllerFactory factory);

    void create(eng::Group& view) override;
    void show(eng::ScenePhase phase) override;
    void hide(eng::ScenePhase phase) override;

    SceneController* controller() const { return controller_.get(); }

private:
    HomeControllerFactory factory_;
    std::unique_ptr<SceneController> controller_;
};

}  // namespace game
