#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Rect.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace game {

// The coin counter of the top bar: a box with a coin icon and the player's coins, counting towards a
// new total in steps, and the animation that brings won coins into it. Lives in the root layer.
class Coin {
public:
    static constexpr double stepMs = 30;
    // A landing reward waits for its save to be stored, looking once a frame, for at most the deadline.
    static constexpr double storeCheckMs = 16;
    static constexpr double storeDeadlineMs = 3000;

    explicit Coin(std::string name);

    void startPlay();
    void toFront();
    // Takes `cost` off when the player has that many coins.
    bool costCoin(int cost);
    // Saves the reward at once, shows it rising and flying into the counter, and adds it to the counter
    // 2000 ms later.
    void rewardCoin(int amount);
    // Changes the coins by `delta`, saves at once and counts the shown number there in at most 10 steps.
    void addCount(int delta);

    const std::string& name() const { return name_; }
    std::int64_t count() const { return count_; }
    std::int64_t target() const { return target_; }
    std::int64_t gap() const { return gap_; }
    // Coins of rewards saved already and still on their way to the counter.
    std::int64_t pendingReward() const { return pending_; }
    eng::Rect* base() const { return base_.get(); }
    eng::Sprite* image() const { return image_.get(); }
    eng::Text* text() const { return text_.get(); }

private:
    std::string tag() const { return name_ + "Tag"; }
    void loadCount();
    void showCount();
    void step();
    // `giveUpAt`: the clock time after which it is shown stored or not (from the first landing).
    void landReward(int amount, std::optional<double> giveUpAt = std::nullopt);
    // The player's coins, rewards in flight included, to the game file.
    void saveCoins();

    std::string name_;
    eng::Ref<eng::Rect> base_;
    eng::Ref<eng::Sprite> image_;
    eng::Ref<eng::Text> text_;
    float imageScale_ = 1;
    std::int64_t count_ = 0;
    std::int64_t target_ = 0;
    std::int64_t gap_ = 0;
    std::int64_t pending_ = 0;  // coins of rewards saved but still on their way to the counter
};

}  // namespace game
