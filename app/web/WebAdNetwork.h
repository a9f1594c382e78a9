#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/AdNetwork.h"
#include "engine/Settings.h"
#include "RewardOffer.h"

// The browser's real ad network: the Ad Placement API for the interstitial and the rewarded
// interstitial, a display ad unit below the game for the banner (the page's side is ads.js, which
// holds the table of placements). The rewarded video has no web placement and never loads.
//
// Events reach the game only through `deliverEvents`, which the page's loop calls between frames;
// while an advertisement shows (`holdsTheGame`) the loop runs no frames and the game's sound is held.
//
// A request for the rewarded interstitial first opens the player's offer (RewardOffer): the ad is
// shown only on "Watch"; "No thanks" ends the request closed, without a reward. A full-screen ad that
// reaches the screen is told with "displayed". The game's sound switch is passed on as it changes.
class WebAdNetwork : public eng::AdNetwork {
public:
    struct Options {
        std::string client;      // the publisher id, "ca-pub-..."
        std::string bannerSlot;  // the display ad unit of the banner; empty: no banner
        bool test = false;       // the API's test mode: mock advertisements
    };
    // The network's settings (ads.web.client, ads.web.bannerSlot, ads.web.test); none without a
    // publisher id, and then the game keeps the simulated network.
    static std::optional<Options> fromSettings(const eng::Settings& settings);

    // What the network reads of the game: its text language ("EN", "KO"), its sound switch, and the
    // coins a watched rewarded ad earns, for the offer.
    struct Game {
        std::function<std::string()> language;
        std::function<bool()> soundOn;
        int rewardCoins = 0;
    };

    WebAdNetwork(const Options& options, Game game);

    void init(Listener listener, bool testMode) override;
    bool isLoaded(const std::string& kind) const override;
    void load(const std::string& kind, const eng::AdLoadOptions& options) override;
    void show(const std::string& kind) override;

    // Hands the events that came since the last call to the listener, in order.
    void deliverEvents();
    // True between an advertisement's beforeAd and afterAd.
    bool holdsTheGame() const;
    // The answer of the page's consent tool (a TCF CMP) where its rules apply to the player: true
    // for personalised ads; none without a tool, before it answered, or where it does not apply.
    std::optional<bool> consentToolAnswer() const;

private:
    void answerOffer(const std::string& kind, bool watch);
    void followSound();

    Listener listener_;
    Game game_;
    std::unique_ptr<RewardOffer> offer_;
    std::optional<bool> sound_;  // the sound state the ad service was last told
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};
