#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Classes/Games/GameStatus.h"

namespace eng {
class Runtime;
}

namespace harness {

// What must hold at every moment of a run, whatever the player does: the score of the game in play
// equals the creatures the snake caught in it, coins are never below 0 and add up (the coin ledger:
// every change of the saved coins is a continue bought or a reward earned, every reward earned is
// saved, and the counter heads to the saved coins less those still flying to it), the best score never decreases, and every save file, right after it is written, equals the
// table the game holds in memory. Checked after every frame of a soak run; each broken rule is
// recorded, not thrown.
class Invariants {
public:
    static constexpr std::size_t kMaxKeptViolations = 20;

    // Watches the runtime's saves from now on.
    explicit Invariants(eng::Runtime& runtime);
    ~Invariants();
    Invariants(const Invariants&) = delete;
    Invariants& operator=(const Invariants&) = delete;

    // Checks the state after a frame.
    void check();

    std::uint64_t checks() const { return checks_; }
    std::uint64_t savesChecked() const { return savesChecked_; }
    std::uint64_t catches() const { return totalCatches_; }
    // Coins the ledger saw earned (rewards saved) and paid (continues).
    std::int64_t coinsEarned() const { return earned_; }
    std::int64_t coinsPaid() const { return paid_; }
    std::uint64_t violationCount() const { return violationCount_; }
    // The first violations, with the moment they were seen.
    const std::vector<std::string>& violations() const { return violations_; }
    nlohmann::json toJson() const;

private:
    void checkSave(const std::string& name);
    void checkScore();
    void checkCoins();
    void violated(const std::string& what);

    eng::Runtime& runtime_;
    std::uint64_t checks_ = 0, savesChecked_ = 0, totalCatches_ = 0, violationCount_ = 0;
    std::vector<std::string> violations_;
    std::int64_t best_ = 0;
    long long catches_ = 0;           // creatures caught in the game in play
    std::set<const void*> countedDead_;  // creatures seen gone, while they are still in the unit list

    // The coin ledger: what the player did that moves coins, as seen from the boards and the save data.
    struct Reward {
        std::int64_t amount;
        double earnedAt;  // ms
    };
    bool ledgerStarted_ = false;
    std::int64_t savedCoins_ = 0;          // the saved coins after the last check
    std::int64_t continues_ = 0;           // the game file's continue count after the last check
    std::optional<game::games::GameStatus> lastStatus_;  // the game controller's, after the last check
    bool adEnded_ = false;                 // the pause board's advertisement had ended
    // An earning seen on the boards and the rise of the saved coins it makes are matched within this.
    static constexpr double kMatchWindowMs = 3000;
    std::vector<Reward> earnings_;         // earned, not yet matched by a rise of the saved coins
    std::vector<Reward> rises_;            // rises of the saved coins not yet matched by an earning
    std::int64_t earned_ = 0, paid_ = 0;

    // Takes an entry of `amount` from `list` (counting it as earned); false when there is none.
    bool takeMatch(std::vector<Reward>& list, std::int64_t amount);
    void matchEarning(std::int64_t amount, double now);
    void expire(std::vector<Reward>& list, double now, const std::string& what);
};

}  // namespace harness
