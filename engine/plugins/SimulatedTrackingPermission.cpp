/*
 * Imitates the system's question about tracking and hands the answer to whoever asked. A request
 * queues its callback, then takes the first answer there is: the fixed one, the remembered one, or
 * "unavailable" off iOS. Otherwise the prompt opens, and pressing a button stores the answer and
 * delivers it. Callbacks are not called from inside request().
 */
#include "engine/plugins/SimulatedTrackingPermission.h"

#include "engine/Runtime.h"
#include "engine/SafeFile.h"

namespace eng {

namespace {
constexpr std::uintmax_t kMaxStateBytes = 4096;  // one answer such as "authorized"
}  // namespace

SimulatedTrackingPermission::SimulatedTrackingPermission(std::optional<std::string> fixedAnswer, std::string appName,
                                                         std::optional<std::filesystem::path> stateFile)
    : fixedAnswer_(std::move(fixedAnswer)), appName_(std::move(appName)), stateFile_(std::move(stateFile)) {}

SimulatedTrackingPermission::~SimulatedTrackingPermission() = default;

void SimulatedTrackingPermission::request(std::function<void(const std::string& status)> onAnswer) {
    ++requests_;
    waiting_.push_back(std::move(onAnswer));
    if (fixedAnswer_) {
        answerLater(*fixedAnswer_);
    } else if (auto known = remembered()) {
        answerLater(*known);
    } else if (rt().device().platform() != "ios") {
        // Not remembered, since nobody chose it.
        answerLater("unavailable");
    } else if (!prompt_) {
        // With a prompt already open the callback just waits in the queue, and one press answers
        // all.
        showPrompt();
    }
}

// Two requests in a row schedule two deliveries; the first serves both callbacks and the second
// finds the queue empty.
void SimulatedTrackingPermission::answerLater(std::string status) {
    std::weak_ptr<char> alive = alive_;
    rt().tweens().after(0, [this, alive, status] {
        if (!alive.expired()) deliver(status);
    });
}

void SimulatedTrackingPermission::deliver(const std::string& status) {
    // Everyone who asked gets the answer once; a request made while answering waits for its own.
    auto waiting = std::move(waiting_);
    // A moved-from vector has no promised content, so it is emptied explicitly before callbacks
    // can add to it.
    waiting_.clear();
    for (auto& callback : waiting) callback(status);
}

void SimulatedTrackingPermission::showPrompt() {
    const float width = 460;
    prompt_ = OverlayView::dialog(width, 360);
    OverlayView& view = *prompt_;
    const float x = view.area().centerX(), y = view.area().centerY();
    view.addText("Allow \"" + appName_ + "\" to track your activity across other companies' apps and websites?", x,
                 y - 110, 22, OverlayView::kDialogInk, width - 40);
    view.addText("Your data will be used to deliver personalised ads to you.", x, y - 30, 18,
                 OverlayView::kDialogMuted, width - 40);
    auto choose = [this, alive = std::weak_ptr<char>(alive_)](std::string status) {
        return [this, alive, status] {
            if (alive.expired()) return;
            // The prompt goes and the answer is stored before anyone is told, so a callback that
            // asks again gets the stored answer instead of a new prompt.
            prompt_.reset();
            remember(status);
            deliver(status);  // the press already reached us on a frame of its own
        };
    };
    view.addButton("Ask App Not to Track", x, y + 70, width - 40, 56, OverlayView::kDialogButton,
                   OverlayView::kDialogAction, choose("denied"));
    view.addButton("Allow", x, y + 136, width - 40, 56, OverlayView::kDialogButton, OverlayView::kDialogAction,
                   choose("authorized"));
}

bool SimulatedTrackingPermission::isPromptShown() const {
    return prompt_ && prompt_->isShown();
}

bool SimulatedTrackingPermission::press(const std::string& label) {
    return prompt_ && prompt_->press(label);
}

void SimulatedTrackingPermission::remember(const std::string& status) {
    // Kept in memory first, so the answer holds for this object's life even without a file or when
    // the write fails.
    answer_ = status;
    if (!stateFile_) return;
    (void)SafeFile::replace(stateFile_->parent_path(), stateFile_->filename().string(), status + '\n');
}

std::optional<std::string> SimulatedTrackingPermission::remembered() const {
    // The answer in memory wins; the file is read only while there is none.
    if (answer_ || !stateFile_) return answer_;
    return readAnswer(*stateFile_);
}

std::optional<std::string> SimulatedTrackingPermission::readAnswer(const std::filesystem::path& stateFile) {
    const SafeFile::Read read = SafeFile::read(stateFile, kMaxStateBytes, "a tracking answer", SafeFile::Links::Refuse);
    if (!read.text) return std::nullopt;
    // Takes the first line without its newline: "denied\n" gives "denied". An unreadable file or
    // an empty first line counts as never asked.
    std::string status = read.text->substr(0, read.text->find('\n'));
    if (status.empty()) return std::nullopt;
    return status;
}

}  // namespace eng
