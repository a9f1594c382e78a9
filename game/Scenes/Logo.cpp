#include "Scenes/Logo.h"

#include "Classes/Data/Services.h"
#include "Classes/Data/SpriteCatalogue.h"
#include "Main.h"
#include "engine/Runtime.h"

namespace game {

void Logo::create(eng::Group& view) {
    (void)view;  // the logo sits directly on the screen, above every scene view
    eng::Events& events = eng::rt().events();
    events.addSystemListener([](eng::SystemEvent) { reapplyImmersiveMode(); });
    // The services, analytics among them, only exist once the animation has ended.
    events.addErrorListener([](const std::string& message) { reportCriticalError("@logo", message); });
    initLogo();
}

void Logo::initLogo() {
    const eng::DeviceInfo& device = eng::rt().device().info();
    const double w = device.visibleWidth;
    const double h = device.visibleHeight;
    const double shownWidth = h / w < 1.5 ? w * 0.375 : w * 0.75;
    const double scale = shownWidth / imageWidth;
    eng::Image& logo = eng::rt().newImage(nullptr, eng::rt().texture(SpriteCatalogue::logoImage, scale),
                                          static_cast<float>(w * 0.5), static_cast<float>(w * 0.5 + h * 0.15));
    logo.alpha = 0;
    logo.hasBrightness = true;
    logo.intensity = 0;
    logo.xScale = logo.yScale = static_cast<float>(scale);
    logo_ = logo.refAs<eng::Image>();
}

void Logo::showLogo() {
    eng::Image* logo = logo_.get();
    if (!logo) {
        return;
    }
    eng::TweenManager& tweens = eng::rt().tweens();

    eng::TweenProps fadeIn;
    fadeIn.alpha = 1.f;
    tweens.to(*logo, fadeIn, {500, 500, eng::Easing::Linear, {}, {}});

    tweens.to(*logo, {}, {2000, 0, eng::Easing::Linear, {}, [ref = logo_] {
                              if (auto* l = ref.get()) {
                                  l->intensity = 0.5f;
                              }
                          }});

    // Starts from the flash's 0.5: a tween reads its start value when its delay ends.
    eng::TweenProps dim;
    dim.intensity = 0.f;
    tweens.to(*logo, dim, {700, 2500, eng::Easing::Linear, {}, [this] { changeScene(); }});
}

void Logo::show(eng::ScenePhase phase) {
    if (phase == eng::ScenePhase::Did) {
        showLogo();
    }
}

void Logo::hide(eng::ScenePhase phase) {
    if (phase == eng::ScenePhase::Will) {
        if (auto* logo = logo_.get()) {
            logo->removeSelf();
        }
    }
}

void Logo::initDataManager() {
    eng::Registry& registry = eng::rt().registry();
    registry.set("metaManager", std::make_unique<MetaManager>());
    registry.set("spriteManager", std::make_unique<SpriteManager>());
    registry.set("propertyManager", std::make_unique<PropertyManager>());
    registry.set("userManager", std::make_unique<UserManager>());
    registry.set("soundManager", std::make_unique<SoundManager>());
    GameAnalytics& analytics = registry.set("gameAnalytics", std::make_unique<GameAnalytics>());
    // Save-file problems met before analytics existed are reported now that it does.
    for (const std::string& problem : services::userManager().takeStartProblems()) {
        analytics.error(UserManager::problemSeverity, problem);
    }
    registry.set("adsManager", std::make_unique<AdsManager>());
    registry.set("coin", std::make_unique<Coin>("coin"));
    registry.set("best", std::make_unique<Best>());
    registry.set("cover", std::make_unique<Cover>());
}

void Logo::loadAhead() {
    // The layout the services will measure, for the size of each picture; the language is not known
    // before the save data is read, so its title lines come with the services.
    const double layoutScale = MetaManager().pictureScale();
    for (const char* screen : {"Home", "Game"}) {
        const SpriteCatalogue::ScreenPictures pictures = SpriteCatalogue::screenPictures(screen, "");
        for (const std::string& name : pictures.sheets) {
            const SpriteCatalogue::Sheet& sheet = *SpriteCatalogue::find(name);
            ahead_.push_back(SpriteManager::loadPicture(sheet.image, sheet.drawnScale, layoutScale));
        }
        for (const SpriteCatalogue::Picture& picture : pictures.images) {
            ahead_.push_back(SpriteManager::loadPicture(picture.image, picture.drawnScale, layoutScale));
        }
    }
}

void Logo::changeScene() {
    // In a browser the bundle streams in while the logo shows; the logo stays until it is all there.
    // The pictures of what follows are decoded under the logo, before any of it shows (the services
    // put the coin counter on the screen at once), so that no frame shows them missing.
    // The title lines of the game's language, known with the services, are decoded after them.
    eng::rt().whenBundleReady([this] {
        loadAhead();
        eng::rt().whenPicturesDecoded(kDecodeDeadlineMs, [this] {
            initDataManager();
            services::spriteManager().whenScreensDecoded({"Home", "Game"}, [] {
                eng::rt().scenes().gotoScene("Home", eng::SceneEffect::Fade, 500);
            });
            ahead_.clear();  // the catalogue holds them now
        });
    });
}

}  // namespace game
