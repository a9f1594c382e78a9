#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {
class Runtime;
}

namespace harness {

// What must hold at every moment of a run, whatever the player does: the score of the game in play
// equals the creatures the snake caught in it, coins are never below 0, the best score never
// decreases, and every save file, right after it is written, equals the table the game holds in
// memory. Checked after every frame of a soak run; each broken rule is recorded, not thrown.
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
    std::uint64_t violationCount() const { return violationCount_; }
    // The first violations, with the moment they were seen.
    const std::vector<std::string>& violations() const { return violations_; }
    nlohmann::json toJson() const;

private:
    void checkSave(const std::string& name);
    void checkScore();
    void violated(const std::string& what);

    eng::Runtime& runtime_;
    std::uint64_t checks_ = 0, savesChecked_ = 0, totalCatches_ = 0, violationCount_ = 0;
    std::vector<std::string> violations_;
    std::int64_t best_ = 0;
    long long catches_ = 0;           // creatures caught in the game in play
    std::set<const void*> countedDead_;  // creatures seen gone, while they are still in the unit list
};

}  // namespace harness
