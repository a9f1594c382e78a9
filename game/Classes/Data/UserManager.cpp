/*
 * Keeps the player's save data in four JSON documents, read once at construction and written back
 * whole. Each loader takes the same path: load() yields the file, its last good copy or nothing,
 * field checks then fill gaps and repair single values, and write() stores the result. Damage to a
 * whole file is thus handled in load(), damage to one value in the loader. Failures from both
 * reading and writing meet in problem(), which reports a file once and holds messages back while
 * no analytics service exists.
 */
#include "Classes/Data/UserManager.h"

#include <cmath>
#include <iostream>
#include <utility>

#include "Classes/Data/Services.h"
#include "engine/Runtime.h"

namespace game {

using nlohmann::json;

namespace {

// -2147483648, the lowest 32-bit signed value. It also serves as the lower bound of adsCount,
// which may fall below zero.
constexpr std::int64_t kMinWhole = -UserManager::maxWhole - 1;

// A number with no fractional part inside [low, high]; 3.0 counts as whole, 3.5 does not.
bool isWhole(const json& value, std::int64_t low, std::int64_t high) {
    // The library counts an unsigned value as an integer too, so this case must come first: read
    // as int64_t, 18446744073709551615 would turn into -1 and pass a negative low bound. A low
    // bound of zero or less holds for any unsigned value and is not cast, since a negative one
    // would become a huge limit.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v <= static_cast<std::uint64_t>(high) && (low <= 0 || v >= static_cast<std::uint64_t>(low));
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        return v >= low && v <= high;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        return std::isfinite(v) && v == std::floor(v) && v >= static_cast<double>(low) &&
               v <= static_cast<double>(high);
    }
    return false;
}

// Each field check repairs one key of an object alone: a missing or unusable value becomes its
// default, everything else in the object (unknown keys included) is left as it is.
void wholeField(json& object, const char* key, std::int64_t low, std::int64_t high, std::int64_t fallback) {
    auto it = object.find(key);
    // A float such as 3.0 passes and is stored again as the integer 3; 3.5, a string or a missing
    // key ends in the fallback. The detour through double loses nothing, as the callers' bounds
    // stay within 32 bits.
    if (it != object.end() && isWhole(*it, low, high)) {
        *it = static_cast<std::int64_t>(it->get<double>());
    } else {
        object[key] = fallback;
    }
}

void boolField(json& object, const char* key, bool fallback) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) {
        object[key] = fallback;
    }
}

void textField(json& object, const char* key, const char* fallback) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        object[key] = fallback;
    }
}

// Type and size are tested before the elements are read, because indexing a const JSON array past
// its end is undefined behaviour.
bool isNumberPair(const json& value) {
    return value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number() &&
           std::isfinite(value[0].get<double>()) && std::isfinite(value[1].get<double>());
}

// Bytes outside a to z stay as they are, so Korean text in UTF-8 passes through unchanged and can
// still be compared.
std::string asciiUpper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// "an array", "a number": a JSON type's name as the messages use it.
std::string withArticle(const std::string& noun) {
    const bool vowel = !noun.empty() && std::string("aeiou").find(noun[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + noun;
}

// The first whole-number field holding a number no field of the game can hold: only damage or an
// edit puts one there, as the game never writes one. Values of another type are left to the field
// checks, which default them alone.
std::optional<std::string> outOfRange(const json& root, const std::vector<std::vector<const char*>>& wholeKeys) {
    for (const auto& keys : wholeKeys) {
        const json* value = &root;
        std::string name;
        for (const char* key : keys) {
            // The key must be known to exist before it is indexed: on a const object a missing key
            // is undefined behaviour. A path that breaks off is no damage here.
            if (!value->is_object() || !value->contains(key)) {
                value = nullptr;
                break;
            }
            value = &(*value)[key];
            if (!name.empty()) name += '.';
            name += key;
        }
        if (!value || !value->is_number()) continue;
        const double v = value->get<double>();
        // With the path "rate", "count" and the value 3000000000, the text starts "rate.count is
        // 3000000000".
        if (!(v >= static_cast<double>(kMinWhole) && v <= static_cast<double>(UserManager::maxWhole))) {
            return name + " is " + value->dump() + ", beyond the whole numbers the game keeps";
        }
    }
    return std::nullopt;
}

// One static null, so the getters can return a reference for an absent key without pointing at a
// dead temporary.
const json& nullJson() {
    static const json none;
    return none;
}

}  // namespace

UserManager::UserManager() {
    // loadOptions takes the size of this list as the upper bound of "lang", so the list has to be
    // set before it runs.
    langs = {"EN", "KO"};
    loadOptions();
    loadVersion();
    loadGames();
    loadMaps();
}

std::string UserManager::defaultLanguage(const std::string& platform, const std::string& language) {
    if (platform == "android") {
        const std::string upper = asciiUpper(language);
        return upper == "한국어" || upper == "KO-KR" ? "KO" : "EN";
    }
    return asciiUpper(language.substr(0, 2)) == "KO" ? "KO" : "EN";
}

// Only a file of the right root type with no number out of range is accepted as it is. A missing
// file gives nullopt silently, being the normal first start; anything else is a problem to report,
// followed by an attempt with the last good copy. The caller must be ready for nullopt and build
// its own defaults.
std::optional<json> UserManager::load(const std::string& name, json::value_t rootType,
                                      const std::vector<std::vector<const char*>>& wholeKeys) {
    eng::Files& files = eng::rt().files();
    eng::JsonLoad loaded = files.loadJson(name);
    if (loaded.status == eng::LoadStatus::Missing) {
        return std::nullopt;
    }
    std::string why = loaded.error;
    if (loaded.status == eng::LoadStatus::Ok) {
        if (loaded.value.type() != rootType) {
            why = "holds " + withArticle(loaded.value.type_name()) + " instead of " +
                  withArticle(rootType == json::value_t::object ? "object" : "array");
        } else if (auto beyond = outOfRange(loaded.value, wholeKeys)) {
            why = *beyond;
        } else {
            return std::move(loaded.value);
        }
    }
    // Keep what was there, so neither a default nor the last good copy ever overwrites the player's data.
    const std::optional<std::string> aside = files.keepAside(name);
    std::string message = name + " could not be used (" + why + ")" +
                          (aside ? "; kept aside as " + *aside : "; could not be kept aside");
    eng::JsonLoad lastGood = files.loadLastGood(name);
    // The copy has to pass the same tests as the file itself, or damage would come back through
    // it.
    const bool restored = lastGood.status == eng::LoadStatus::Ok && lastGood.value.type() == rootType &&
                          !outOfRange(lastGood.value, wholeKeys);
    message += restored ? "; loaded its last good copy " + name + eng::Files::kLastGoodSuffix : "; starting afresh";
    problem(name, message);
    if (restored) {
        return std::move(lastGood.value);
    }
    return std::nullopt;
}

// Every write puts the whole table, so a write that failed (full disk, read-only folder) is simply
// made again with the next change; until then the values live on in memory.
void UserManager::write(const std::string& name, const json& value) {
    std::string why;
    if (!eng::rt().files().saveJson(name, value, &why)) {
        problem(name, name + " could not be written: " + why);
    }
}

void UserManager::problem(const std::string& name, const std::string& message) {
    // insert() tells whether the name is new. A file reported while loading therefore stays silent
    // when a later write of it fails.
    if (!reportedFiles_.insert(name).second) {
        return;
    }
    std::cerr << "save data: " << message << '\n';
    if (GameAnalytics* analytics = services::findGameAnalytics()) {
        analytics->error(problemSeverity, message);
    } else {
        // Kept until takeStartProblems collects them; the exchange there empties the list, so a
        // second call returns nothing.
        startProblems_.push_back(message);
    }
}

std::vector<std::string> UserManager::takeStartProblems() {
    return std::exchange(startProblems_, {});
}

void UserManager::loadOptions() {
    const MetaManager& meta = services::metaManager();
    std::optional<json> loaded = load(optionFile, json::value_t::object, {{"lang"}});
    const bool isNew = !loaded;
    options = loaded ? std::move(*loaded) : json::object();

    options["button"] = 3;  // the control mode chosen on the option board lasts until the next start
    auto pos = options.find("pos");
    if (pos == options.end() || !isNumberPair(*pos)) {
        // With a map x of 320, a bottom of 900 and a unit size of 32, the default is [320, 772].
        options["pos"] = json::array({meta.pos.map.x, meta.pos.map.bottom - 4 * meta.unitSize});
    }
    boolField(options, "sound", true);
    auto consent = options.find("consent");
    if (consent != options.end() && !consent->is_string()) {
        options.erase(consent);  // absent is the default: the player is asked again
    }
    auto lang = options.find("lang");
    // "lang" counts from 1. With two languages a stored 5 is no damage to the file, but is
    // replaced by the device's language.
    if (isNew || lang == options.end() || !isWhole(*lang, 1, static_cast<std::int64_t>(langs.size()))) {
        const eng::Device& device = eng::rt().device();
        const std::string code = defaultLanguage(device.platform(), device.language());
        // These numbers are places in langs, so the order "EN", "KO" must not change without them.
        options["lang"] = code == "KO" ? 2 : 1;
    } else {
        *lang = static_cast<std::int64_t>(lang->get<double>());
    }
    write(optionFile, options);
}

void UserManager::loadVersion() {
    std::optional<json> loaded = load(versionFile, json::value_t::array);
    version = loaded ? std::move(*loaded) : json::array();
    // Only the first element is checked and repaired; further elements are kept.
    if (version.empty()) {
        version.push_back("1.0.0");
    } else if (!version[0].is_string()) {
        version[0] = "1.0.0";
    }
    write(versionFile, version);
}

void UserManager::loadGames() {
    // A number beyond 32 bits under one of these keys makes load() reject the whole file, while
    // the checks below mend a single value. A coin count of 3000000000 is rejected, whereas -5
    // gets through and becomes 0.
    std::optional<json> loaded = load(gameFile, json::value_t::object,
                                      {{"adsCount"}, {"coin"}, {"coin0"}, {"continue"}, {"best"}, {"skin"},
                                       {"rate", "count"}});
    games = loaded ? std::move(*loaded) : json::object();

    wholeField(games, "adsCount", kMinWhole, maxWhole, 7);
    wholeField(games, "coin", 0, maxWhole, 0);
    wholeField(games, "coin0", 0, maxWhole, 0);
    wholeField(games, "continue", 0, maxWhole, 0);
    wholeField(games, "best", 0, maxWhole, 0);
    wholeField(games, "skin", 1, maxWhole, 1);
    auto rate = games.find("rate");
    // "rate" must be an object before its fields are checked, since looking up a key by name in a
    // string or number throws.
    if (rate == games.end() || !rate->is_object()) {
        games["rate"] = json::object();
    }
    wholeField(games["rate"], "count", 0, maxWhole, 0);
    textField(games["rate"], "status", "yet");
    write(gameFile, games);
}

void UserManager::loadMaps() {
    std::optional<json> loaded = load(mapFile, json::value_t::array);
    maps = loaded ? std::move(*loaded) : json::array();

    // The first stage starts as [1, 0], every other one as [0, 0].
    auto defaultEntry = [](std::size_t index) { return json::array({index == 0 ? 1 : 0, 0}); };
    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (!isNumberPair(maps[i])) {
            maps[i] = defaultEntry(i);
        }
    }
    const auto count = static_cast<std::size_t>(services::metaManager().maxCounts.map);
    // Fills up a shorter list, such as one saved with fewer stages: 2 entries and a count of 5 add
    // three defaults. A longer list is not cut.
    while (maps.size() < count) {
        maps.push_back(defaultEntry(maps.size()));
    }
    write(mapFile, maps);
}

const json& UserManager::getOption(const std::string& key) const {
    auto it = options.find(key);
    return it == options.end() ? nullJson() : *it;
}

// The value is stored unchecked; the loaders' checks see it only at the next start.
void UserManager::setOptions(const std::string& key, json value) {
    options[key] = std::move(value);
    write(optionFile, options);
}

void UserManager::changeOption(const std::string& key) {
    auto it = options.find(key);
    if (key == "consent") {
        if (it != options.end() && *it == "consent") {
            *it = "not";
        } else if (it != options.end() && *it == "not") {
            *it = "consent";
        }
    } else if (it != options.end() && it->is_boolean()) {
        *it = !it->get<bool>();
    }
    write(optionFile, options);
}

std::string UserManager::getCurLang() const {
    const auto index = getOption("lang").get<std::int64_t>();
    // The stored index starts at 1, the vector at 0. at() throws if a setter has put in an index
    // beyond the list.
    return langs.at(static_cast<std::size_t>(index - 1));
}

const json& UserManager::getGame(const std::string& key) const {
    auto it = games.find(key);
    return it == games.end() ? nullJson() : *it;
}

std::int64_t UserManager::gameNumber(const std::string& key) const {
    const json& value = getGame(key);
    return value.is_number() ? value.get<std::int64_t>() : 0;
}

void UserManager::setGame(const std::string& key, json value) {
    games[key] = std::move(value);
    write(gameFile, games);
}

// Changes three values and writes once, where three setGame calls would write the file three
// times. coin0 is the mark saveGame measures the earnings from.
void UserManager::startGame() {
    games["adsCount"] = gameNumber("adsCount") - 1;
    games["coin0"] = gameNumber("coin");
    games["continue"] = 0;
    write(gameFile, games);
}

void UserManager::continueGame(int cost) {
    games["continue"] = gameNumber("continue") + 1;
    // The cost is negative here because the coins are spent. The new count is in memory only at
    // this point.
    if (GameAnalytics* analytics = services::findGameAnalytics()) {
        analytics->resource(-cost, "continue");
    }
}

void UserManager::saveGame(int score, int cost) {
    GameAnalytics* analytics = services::findGameAnalytics();
    // A score equal to the best is no new best, so it is neither saved nor reported.
    if (gameNumber("best") < score) {
        setGame("best", score);
        if (analytics) {
            analytics->progression("Complete", 1, score);
        }
    }
    // Coins spent on continues are added back, so the result is income alone. With 200 coins at
    // the start, one continue at 100 and 130 coins now, 130 - 200 + 1 * 100 gives 30 earned.
    const std::int64_t earned = gameNumber("coin") - gameNumber("coin0") + gameNumber("continue") * cost;
    if (analytics) {
        analytics->resource(static_cast<int>(earned), "game");
    }
}


// startGame counts down by one per game, so the default of 7 is used up after seven starts. The
// count may go on below zero until resetAdsCount sets it to 4, which then lasts four starts.
bool UserManager::isFullCount() const {
    return gameNumber("adsCount") <= 0;
}

void UserManager::resetAdsCount() {
    setGame("adsCount", 4);
}

}  // namespace game
