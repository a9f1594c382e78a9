#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/TrackingPermission.h"
#include "engine/plugins/OverlayView.h"

namespace eng {

// The app-tracking permission request without a phone. With a fixed answer (a test or a command line
// choice) it answers with that status on the next frame, "unavailable" included. Without one it shows a
// simulated system prompt ("Allow" / "Ask App Not to Track") on iOS and answers "unavailable" elsewhere,
// where no such permission exists.
//
// Like the system, it asks only once: the first answer is remembered (in `stateFile` when one is given,
// so it lasts across runs, else for this run) and later requests get it on the next frame.
class SimulatedTrackingPermission : public TrackingPermission {
public:
    explicit SimulatedTrackingPermission(std::optional<std::string> fixedAnswer = std::nullopt,
                                         std::string appName = "This app",
                                         std::optional<std::filesystem::path> stateFile = std::nullopt);
    ~SimulatedTrackingPermission() override;

    void request(std::function<void(const std::string& status)> onAnswer) override;

    // What a test harness reads and does.
    bool isPromptShown() const;
    bool press(const std::string& label);  // "Allow" or "Ask App Not to Track"
    int requestCount() const { return requests_; }
    // The answer remembered in a state file, if it holds one.
    static std::optional<std::string> readAnswer(const std::filesystem::path& stateFile);

private:
    void answerLater(std::string status);
    void deliver(const std::string& status);
    void remember(const std::string& status);
    std::optional<std::string> remembered() const;
    void showPrompt();

    std::optional<std::string> fixedAnswer_;
    std::string appName_;
    std::optional<std::filesystem::path> stateFile_;
    std::optional<std::string> answer_;
    std::vector<std::function<void(const std::string&)>> waiting_;
    std::unique_ptr<OverlayView> prompt_;
    int requests_ = 0;
    std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace eng
