#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

// What a run of the snake binary left behind.
struct RunResult {
    int exitStatus = -1;
    std::string out;  // standard output
    std::string err;  // standard error
    // Every JSON document the run wrote to standard output (`dump -`), in order.
    std::vector<nlohmann::json> dumps() const;
};

// A fresh folder for one test (documents folder, scripts, pictures), removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Runs `snake <args>` and waits for it; its standard input is `input` when one is named.
RunResult runSnake(const std::vector<std::string>& args, const std::filesystem::path& input = {});
// Runs `snake --headless <args> --script <file holding script>` and waits for it.
RunResult runHeadless(const std::vector<std::string>& args, const std::string& script);

// The script lines that take a fresh install from the logo to the home screen, consent answered "yes",
// on a phone-shaped device (the "yes" button's place).
std::string toHomeWithConsent();
// The lines that tap "play" on the home screen and let the game screen come in.
std::string startGame();

void writeFile(const std::filesystem::path& file, const std::string& text);
std::string readFile(const std::filesystem::path& file);

}  // namespace e2e
