#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace eng {

// Deployment settings (ad ids, analytics key and secret, store ids): from the environment or a settings
// file named on the command line, never from the code and never from the documents folder.
// A key "ads.android.appId" is read from the variable SNAKE_ADS_ANDROID_APPID; a settings file holds
// "key = value" lines ('#' starts a comment). The environment wins over the file.
class Settings {
public:
    static Settings fromEnvironment();
    // A settings file holds a few lines; anything larger is refused unread.
    static constexpr std::uintmax_t kMaxFileBytes = 64 << 10;
    // Adds the file's values; returns false (changing nothing, the reason in `error`) when it cannot be
    // read: missing, not a regular file, or larger than kMaxFileBytes.
    bool loadFile(const std::string& path, std::string* error = nullptr);
    void set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    std::optional<std::string> get(const std::string& key) const;
    std::string getOr(const std::string& key, const std::string& fallback) const;
    static std::string environmentName(const std::string& key);

private:
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> environment_;
};

}  // namespace eng
