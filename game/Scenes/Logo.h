#pragma once

#include <vector>

#include "engine/Texture.h"

#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace game {

// The logo screen, shown once per start: the logo fades in, flashes and dims, then the shared services
// are created and the app fades to the home screen.
class Logo : public eng::Scene {
public:
    static constexpr double imageWidth = 1028;  // px of the logo picture, shown T canvas units wide
    // The longest the logo waits past its end for the home screen's pictures to be decoded.
    static constexpr double kDecodeDeadlineMs = 1500;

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
    // Loads the pictures of the screens after the logo, held until the home screen has taken them.
    void loadAhead();

    eng::Ref<eng::Image> logo_;
    std::vector<eng::Texture> ahead_;
};

}  // namespace game
