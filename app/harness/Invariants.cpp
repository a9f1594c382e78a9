#include "harness/Invariants.h"

#include <algorithm>
#include <fstream>

#include "Classes/Commons/Coin.h"
#include "Classes/Data/AdsManager.h"
#include "Classes/Data/Services.h"
#include "Classes/Data/UserManager.h"
#include "Classes/GameUIs/PauseBoard.h"
#include "Classes/GameUIs/ScoreBoard.h"
#include "Classes/Games/GameManager.h"
#include "Classes/Games/UIManager.h"
#include "Classes/Games/UnitManager.h"
#include "Classes/Units/Frog.h"
#include "Main.h"
#include "engine/Runtime.h"

namespace harness {

using nlohmann::json;

Invariants::Invariants(eng::Runtime& runtime) : runtime_(runtime) {
    runtime_.files().afterSave = [this](const std::string& name) { checkSave(name); };
}

Invariants::~Invariants() { runtime_.files().afterSave = nullptr; }

json Invariants::toJson() const {
    return {{"checks", checks_},
            {"savesChecked", savesChecked_},
            {"catches", totalCatches_},
            {"coinsEarned", earned_},
            {"coinsPaid", paid_},
            {"violations", violationCount_},
            {"firstViolations", violations_}};
}

void Invariants::violated(const std::string& what) {
    ++violationCount_;
    if (violations_.size() < kMaxKeptViolations) {
        violations_.push_back("at " + std::to_string(runtime_.now()) + " ms: " + what);
    }
}

void Invariants::checkSave(const std::string& name) {
    const auto* user = game::services::find<game::UserManager>("userManager");
    if (!user) {
        return;  // the save data's own first writes, before it is registered
    }
    const json* table = name == game::UserManager::gameFile      ? &user->games
                        : name == game::UserManager::optionFile  ? &user->options
                        : name == game::UserManager::versionFile ? &user->version
                        : name == game::UserManager::mapFile     ? &user->maps
                                                                 : nullptr;
    if (!table) {
        return;
    }
    ++savesChecked_;
    std::ifstream in(runtime_.files().documentsDir() / name, std::ios::binary);
    const json saved = json::parse(in, nullptr, false);
    if (saved != *table) {
        violated(name + " as saved differs from the table in memory");
    }
}

void Invariants::check() {
    ++checks_;
    if (const auto* user = game::services::find<game::UserManager>("userManager")) {
        const std::int64_t coins = user->gameNumber("coin");
        const std::int64_t best = user->gameNumber("best");
        if (coins < 0) violated("coins " + std::to_string(coins) + " below 0");
        if (best < best_) violated("best score fell from " + std::to_string(best_) + " to " + std::to_string(best));
        best_ = best;
    }
    if (const auto* coin = game::services::find<game::Coin>("coin"); coin && coin->target() < 0) {
        violated("the coin counter shows " + std::to_string(coin->target()));
    }
    checkCoins();
    checkScore();
}

bool Invariants::takeMatch(std::vector<Reward>& list, std::int64_t amount) {
    auto match = std::find_if(list.begin(), list.end(), [&](const Reward& r) { return r.amount == amount; });
    if (match == list.end()) return false;
    list.erase(match);
    earned_ += amount;
    return true;
}

void Invariants::matchEarning(std::int64_t amount, double now) {
    if (!takeMatch(rises_, amount)) earnings_.push_back({amount, now});
}

void Invariants::expire(std::vector<Reward>& list, double now, const std::string& what) {
    for (auto it = list.begin(); it != list.end();) {
        if (now - it->earnedAt > kMatchWindowMs) {
            violated(std::to_string(it->amount) + what);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

void Invariants::checkCoins() {
    const auto* user = game::services::find<game::UserManager>("userManager");
    const auto* coin = game::services::find<game::Coin>("coin");
    if (!user || !coin) return;
    const std::int64_t saved = user->gameNumber("coin");
    const std::int64_t continues = user->gameNumber("continue");
    // A reward is saved when it is earned and reaches the counter when its coin lands.
    if (coin->target() + coin->pendingReward() != saved) {
        violated("the coin counter heads to " + std::to_string(coin->target()) + " with " +
                 std::to_string(coin->pendingReward()) + " on their way, but " + std::to_string(saved) + " are saved");
    }
    if (!ledgerStarted_) {
        ledgerStarted_ = true;
        savedCoins_ = saved;
        continues_ = continues;
        return;
    }
    const double now = runtime_.now();
    // This frame's doings: a continue bought pays its price at once; declining to continue earns the
    // score and an advertisement of the pause board watched to its end earns its reward, each saved at
    // the press. The boards show the decline only once they have closed, so an earning and the rise of
    // the saved coins are matched within a few seconds of each other, whichever is seen first.
    std::int64_t price = 0;
    const game::games::GameManager* game = game::findGameManager();
    if (game && game->uiManager && game->uiManager->boards.result && game->uiManager->boards.pause) {
        const auto& boards = game->uiManager->boards;
        price = boards.result->cost();
        // Declining is the one way from the continue board's "result" to "change".
        if (game->status == game::games::GameStatus::Change && lastStatus_ == game::games::GameStatus::Result &&
            game->uiManager->scoreBoard && game->uiManager->scoreBoard->score > 0) {
            matchEarning(game->uiManager->scoreBoard->score, now);
        }
        lastStatus_ = game->status;
        const bool adEnded = boards.pause->dumpState().value("isCompleted", false);
        if (adEnded && !adEnded_ && game->status == game::games::GameStatus::Pause) {
            if (const auto* ads = game::services::find<game::AdsManager>("adsManager"); ads && ads->isCompleted()) {
                matchEarning(game::gameuis::PauseBoard::rewardCoins, now);
            }
        }
        adEnded_ = adEnded;
    } else {
        lastStatus_.reset();
        adEnded_ = false;
    }
    std::int64_t change = saved - savedCoins_;
    if (continues > continues_) {
        const std::int64_t cost = (continues - continues_) * price;
        paid_ += cost;
        change += cost;
    }
    if (change > 0) {
        if (!takeMatch(earnings_, change)) rises_.push_back({change, now});
    } else if (change < 0) {
        violated("coins fell by " + std::to_string(-change) + " with no continue bought");
    }
    expire(earnings_, now, " coins earned never reached the saved coins");
    expire(rises_, now, " coins came into the saved coins with no reward of that size earned");
    savedCoins_ = saved;
    continues_ = continues;
}

void Invariants::checkScore() {
    const game::games::GameManager* game = game::findGameManager();
    if (!game || !game->unitManager || !game->uiManager || !game->uiManager->scoreBoard) {
        return;
    }
    if (!game::games::isGameInProgress(game->status)) {
        // Between games (leaving, the advertisement, home): the next one starts from 0 again.
        catches_ = 0;
        countedDead_.clear();
        return;
    }
    // A creature is caught when it goes while still on the field; a poison that ran past the far side
    // goes without a point. A gone creature stays in the list until the next pass of the unit manager.
    // Gone ones are known by address only while they stay in the list: a new creature may take the
    // address of one removed in the same frame.
    std::set<const void*> stillDead;
    const auto& start = game->unitManager->pos.start;
    for (const auto& unit : game->unitManager->units) {
        const auto* creature = dynamic_cast<const game::units::Frog*>(unit.get());
        if (!creature || creature->isAlive) continue;
        stillDead.insert(creature);
        if (countedDead_.count(creature)) continue;
        const bool departed = creature->x < start[0] || creature->y < start[1] || creature->x > start[2] ||
                              creature->y > start[3];
        if (!departed) {
            ++catches_;
            ++totalCatches_;
        }
    }
    countedDead_ = std::move(stillDead);
    const int score = game->uiManager->scoreBoard->score;
    if (score != catches_) {
        violated("score " + std::to_string(score) + " but " + std::to_string(catches_) + " catches");
        catches_ = score;  // one report per difference, not one per frame
    }
}

}  // namespace harness
