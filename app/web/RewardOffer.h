#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/plugins/OverlayView.h"

// The browser's offer of a rewarded advertisement: the ad service may show one only after the player
// chose to watch it, so the request of the pause board opens this dialog over the game first. It
// states the reward, in the game's language ("EN" or "KO"), and offers "Watch" and "No thanks"; a
// press closes it and answers once, on the next frame.
class RewardOffer {
public:
    // watch: true for "Watch", false for "No thanks".
    using Answer = std::function<void(bool watch)>;
    RewardOffer(const std::string& language, int coins, Answer answer);

    bool isShown() const { return view_->isShown(); }
    const std::string& title() const { return title_; }

private:
    std::unique_ptr<eng::OverlayView> view_;
    std::string title_;
};
