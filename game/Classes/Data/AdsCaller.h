#pragma once

namespace game {

// An object that asks the advertising service for a full-screen advertisement and is called back,
// exactly once per request, when it has ended: the game controller after an interstitial
// (`changeScene`), the pause board after a rewarded one (`closeAds`).
class AdsCaller {
public:
    virtual ~AdsCaller() = default;
    virtual void changeScene() {}
    virtual void closeAds(bool isCompleted) { (void)isCompleted; }
};

}  // namespace game
