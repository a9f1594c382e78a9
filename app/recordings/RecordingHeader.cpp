/*
 * Turns the options of a windowed run into the header of its recording. The summary is for people,
 * the argument list is what a replay starts with, and both go to SessionRecorder::writeHeader,
 * which adds the save files. The seed comes in already settled, so `seedOf` belongs before
 * `writeRecordingHeader`.
 */
#include "recordings/RecordingHeader.h"

#include <chrono>
#include <vector>

#include "Config.h"
#include "engine/PlainText.h"
#include "engine/plugins/SimulatedTrackingPermission.h"

namespace {

// The options that make a headless run start as this window did.
std::vector<std::string> replayArguments(const AppOptions& options, const PluginChoices& plugins, std::uint64_t seed,
                                         const std::string& language, const std::filesystem::path& documents) {
    const eng::Insets& i = options.safeInsets;
    // Name and value by turns; each name must be in Recording::kGameOptions, or the reader refuses
    // the recording. The device goes in as its size, so 1170 by 2532 pixels gives "1170x2532".
    std::vector<std::string> args{"--seed",     std::to_string(seed),
                                  "--device",   std::to_string(options.deviceWidth) + "x" + std::to_string(options.deviceHeight),
                                  "--safe-insets", std::to_string(i.top) + "," + std::to_string(i.bottom) + "," +
                                                       std::to_string(i.left) + "," + std::to_string(i.right),
                                  "--platform", options.platform,
                                  "--lang",     language,
                                  "--ads",      plugins.adsMode};
    // The tracking answer of an earlier run is kept with the saves; the replay is given it as an answer.
    const auto tracking = plugins.trackingAnswer ? plugins.trackingAnswer
                                                 : eng::SimulatedTrackingPermission::readAnswer(documents / kTrackingFile);
    // With no answer, or one that isPlain turns down, the option is left out altogether.
    if (tracking && eng::plainText::isPlain(*tracking, PluginChoices::kMaxAnswerBytes))
        args.insert(args.end(), {"--tracking", *tracking});
    // No paths and no settings: the replay finds the bundle and the deployment settings where it runs.
    return args;
}

}  // namespace

std::uint64_t seedOf(const AppOptions& options) {
    // Without a given seed, calls a second apart return different values: call it once per run and
    // keep the result.
    return options.seed.value_or(static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count()));
}

void writeRecordingHeader(SessionRecorder& recorder, const AppOptions& options, const PluginChoices& plugins,
                          std::uint64_t seed, const std::string& language, const std::filesystem::path& documents) {
    const eng::Insets& i = options.safeInsets;
    // The recorder puts "# " before each line, so none may begin with "args ", "file " or "system
    // ", which the reader would take for its own. The tracking answer here is only one given to
    // this run; a remembered one appears just in the arguments.
    const std::vector<std::string> summary{
        "seed " + std::to_string(seed),
        "device " + options.device + " (" + std::to_string(options.deviceWidth) + " x " +
            std::to_string(options.deviceHeight) + " pixels, safe insets " + std::to_string(i.top) + "," +
            std::to_string(i.bottom) + "," + std::to_string(i.left) + "," + std::to_string(i.right) + ")",
        "platform " + options.platform + ", language " + language + ", ads " + plugins.adsMode +
            (plugins.trackingAnswer ? ", tracking answered " + *plugins.trackingAnswer : ""),
        std::string("version ") + game::Config::kAppVersion,
    };
    // The save files are read during this call, so it belongs before the game changes them.
    recorder.writeHeader(summary, replayArguments(options, plugins, seed, language, documents), documents,
                         plugins.system);
}

