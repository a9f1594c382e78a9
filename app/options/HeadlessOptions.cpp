/*
 * Stores what a run without a window should play and checks that exactly such a request was made.
 * The handlers only record values, so validate has to run after parsing, when "--script FILE
 * --headless" and the reverse order look the same.
 */
#include "options/HeadlessOptions.h"

void HeadlessOptions::addTo(CommandLine& commandLine) {
    commandLine.addFlag("--headless", "run without a window on the virtual clock (needs --script, --replay or --bot)",
                        [this] { headless = true; });
    commandLine.addOption("--script", "FILE", "with --headless: the commands to play ('-': read live from standard input, line by line)",
                          [this](const std::string& value) -> std::optional<std::string> {
                              if (value.empty()) return "expected a file or -";
                              // The dash is stored as a path like any other; no file is opened or
                              // looked for here.
                              script = value;
                              return std::nullopt;
                          });
    commandLine.addOption("--replay", "FILE", "with --headless: play a session recorded with --record, as recorded",
                          [this](const std::string& value) -> std::optional<std::string> {
                              if (value.empty()) return "expected a recording";
                              replay = value;
                              return std::nullopt;
                          });
}

std::optional<std::string> HeadlessOptions::validate(bool otherDriver) const {
    if (script && !headless) return "--script needs --headless";
    if (replay && !headless) return "--replay needs --headless";
    if (script && replay) return "give --script or --replay, not both";
    // The other driver lifts only this last demand. A script given along with a bot passes here
    // and is refused by BotOptions::validate.
    if (headless && !script && !replay && !otherDriver)
        return "--headless needs --script FILE, --replay FILE or --bot MINUTES";
    return std::nullopt;
}
