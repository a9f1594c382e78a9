#pragma once

#include <optional>
#include <string>

#include "engine/AdNetwork.h"
#include "engine/Settings.h"

// The browser's real ad network: the Ad Placement API for the interstitial and the rewarded
// interstitial, a display ad unit below the game for the banner (the page's side is ads.js, which
// holds the table of placements). The rewarded video has no web placement and never loads.
//
// Events reach the game only through `deliverEvents`, which the page's loop calls between frames;
// while an advertisement shows (`holdsTheGame`) the loop runs no frames and the game's sound is held.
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

    explicit WebAdNetwork(const Options& options);

    void init(Listener listener, bool testMode) override;
    bool isLoaded(const std::string& kind) const override;
    void load(const std::string& kind, const eng::AdLoadOptions& options) override;
    void show(const std::string& kind) override;

    // Hands the events that came since the last call to the listener, in order.
    void deliverEvents();
    // True between an advertisement's beforeAd and afterAd.
    bool holdsTheGame() const;

private:
    Listener listener_;
};
