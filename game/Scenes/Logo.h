#pragma once

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace game {

// The logo screen, shown once per start: the logo fades in, flashes and dims, then the shared services
// are created and the app fades to the home screen.
class Logo : public eng::Scene {
public:
    static constexpr double imageWidth = 1028;  // px of the logo picture, shown T canvas units wide

    void create(eng::Group& view) override;
    void show(eng::ScenePhase phase) override;
    void hide(eng::ScenePhase phase) override;

    void initLogo();
    void showLogo();
    // Creates the ten shared services and registers each under its key right after creating it, so a
    // service may use those registered before it while it is built.
    static void initDataManager();
    void changeScene();

    eng::Image* logo() const { return logo_.get(); }

private:
    eng::Ref<eng::Image> logo_;
};

}  // namespace game
