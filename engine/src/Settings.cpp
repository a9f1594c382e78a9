/*
 * Answers setting lookups from two string maps, one filled from prefixed process environment
 * variables and one from key=value files. A lookup turns the key into its variable name and tries
 * the environment first, so a variable overrides a file. The environment is read once, when the
 * object is made; files may be loaded on top later.
 */
#include "engine/Settings.h"

#include <cctype>
#include <cstring>
#include <sstream>

#include <unistd.h>  // environ

#include "engine/SafeFile.h"

namespace eng {

namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

constexpr const char* kPrefix = "SNAKE_";

}  // namespace

// The key "my.key" becomes "SNAKE_MY_KEY". Keys that differ only in case or punctuation, such as
// "a.b" and "a_b", share one variable.
std::string Settings::environmentName(const std::string& key) {
    std::string name = kPrefix;
    // The unsigned type matters: a negative char passed to isalnum or toupper is undefined
    // behaviour.
    for (const unsigned char c : key) name += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
    return name;
}

Settings Settings::fromEnvironment() {
    Settings s;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (!eq || std::strncmp(*e, kPrefix, std::strlen(kPrefix)) != 0) continue;
        s.environment_[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    return s;
}

bool Settings::loadFile(const std::string& path, std::string* error) {
    const SafeFile::Read file = SafeFile::read(path, kMaxFileBytes, "a settings file");
    if (!file.text) {
        if (error) *error = file.error;
        return false;
    }
    std::istringstream in(*file.text);
    std::map<std::string, std::string> read;
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        // Only whole lines are comments, so a key or secret may itself contain '#'.
        if (t.empty() || t[0] == '#') continue;
        // Only the first '=' splits, so "a=b=c" gives the key "a" and the value "b=c".
        const auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(t.substr(0, eq));
        // A key repeated in the file keeps its last value.
        if (!key.empty()) read[key] = trim(t.substr(eq + 1));
    }
    for (auto& [k, v] : read) values_[k] = std::move(v);
    return true;
}

std::optional<std::string> Settings::get(const std::string& key) const {
    if (auto it = environment_.find(environmentName(key)); it != environment_.end()) return it->second;
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    return std::nullopt;
}

std::string Settings::getOr(const std::string& key, const std::string& fallback) const {
    return get(key).value_or(fallback);
}

}  // namespace eng
