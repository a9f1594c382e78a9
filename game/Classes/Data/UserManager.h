#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// The save data: options, version, game progress and the stage list, each kept in its own JSON file of
// the documents folder and written at once whenever a value changes.
class UserManager {
public:
    static constexpr const char* optionFile = "optionfile.json";
    static constexpr const char* versionFile = "versionfile.json";
    static constexpr const char* gameFile = "gamefile.json";
    static constexpr const char* mapFile = "mapfile.json";
    // Coins and scores are kept as whole numbers a 32-bit signed integer can hold.
    static constexpr std::int64_t maxWhole = 2147483647;

    // Loads (or creates) the four files and writes each back. Reads the layout service for defaults.
    UserManager();

    // options[key], or null when absent.
    const nlohmann::json& getOption(const std::string& key) const;
    void setOptions(const std::string& key, nlohmann::json value);
    // "consent" swaps "consent" and "not" (any other answer stays); any other key inverts its boolean.
    void changeOption(const std::string& key);
    // langs[options.lang]: "EN" or "KO".
    std::string getCurLang() const;

    // games[key], or null when absent.
    const nlohmann::json& getGame(const std::string& key) const;
    void setGame(const std::string& key, nlohmann::json value);
    // A whole-number entry of the game data (0 when absent).
    std::int64_t gameNumber(const std::string& key) const;

    // A game becomes ready: one game nearer an interstitial, coins at the start remembered, no continues.
    // The saved coins already hold a reward still flying to the counter, so it never adds to this game.
    void startGame();
    // Documented as `continue`: one more continue, reported as spent coins. Written with the next
    // write of the game file.
    void continueGame(int cost);
    // A game has ended with `score`; `cost` is the price of one continue. The coins reported as
    // earned include the reward for the score, saved when it was given, before it lands.
    void saveGame(int score, int cost);
    bool isFullCount() const;
    void resetAdsCount();

    // Save-file problems (a file that could not be used or written) go to analytics with this
    // severity, once per file and run: a full disk must not send a report at every coin.
    static constexpr const char* problemSeverity = "Debug";
    // Problems with the save files found while no analytics service existed yet; handed over once.
    std::vector<std::string> takeStartProblems();

    // The default text language for a device: "KO" or "EN".
    static std::string defaultLanguage(const std::string& platform, const std::string& language);

    nlohmann::json options;
    nlohmann::json version;
    nlohmann::json games;
    nlohmann::json maps;
    std::vector<std::string> langs{"EN", "KO"};

private:
    // The file's JSON value, or nullopt when it is missing or unusable (an unusable one is kept aside).
    // `wholeKeys`: the keys (a path of up to two, "rate" then "count") of whole numbers the file keeps;
    // a number there beyond what the game keeps (1e308 coins) makes the file damaged.
    std::optional<nlohmann::json> load(const std::string& name, nlohmann::json::value_t rootType,
                                       const std::vector<std::vector<const char*>>& wholeKeys = {});
    void write(const std::string& name, const nlohmann::json& value);
    // Reports a problem with the file `name`, unless one was reported for it already.
    void problem(const std::string& name, const std::string& message);

    void loadOptions();
    void loadVersion();
    void loadGames();
    void loadMaps();

    std::vector<std::string> startProblems_;
    std::set<std::string> reportedFiles_;
};

}  // namespace game
