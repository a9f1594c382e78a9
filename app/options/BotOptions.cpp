/*
 * Registers the bot's options and checks them against the headless ones. The handlers capture
 * `this` and write into the object as CommandLine parses, so it must stay in place until parsing
 * is over. Options may come in any order, which is why validate looks at the finished combination
 * afterwards.
 */
#include "options/BotOptions.h"

#include <cmath>
#include <stdexcept>

void BotOptions::addTo(CommandLine& commandLine) {
    commandLine.addOption("--bot", "MINUTES", "with --headless: a bot plays for this much game time, then prints a summary",
                          [this](const std::string& value) -> std::optional<std::string> {
                              std::size_t used = 0;
                              double parsed = 0;
                              try {
                                  // stod stops at the first character it cannot use and reports
                                  // how far it got: "5x" gives 5 with used at 1 against a size of
                                  // 2, and is refused below.
                                  parsed = std::stod(value, &used);
                              } catch (const std::exception&) {
                                  used = 0;
                              }
                              // An empty value makes stod throw, and used then equals the size,
                              // both 0; it is parsed still being 0 that refuses it. The finite
                              // check is needed because stod accepts "inf" and "nan".
                              if (used != value.size() || !std::isfinite(parsed) || parsed <= 0) {
                                  return "expected a positive number of minutes";
                              }
                              minutes = parsed;
                              return std::nullopt;
                          });
    commandLine.addFlag("--extreme-touches", "with --bot: touch far off screen, at the corners, thousands at once",
                        [this] { extremeTouches = true; });
    commandLine.addFlag("--check-invariants",
                        "with --bot: check score, coins, best score and saves after every frame; exit 1 if one breaks",
                        [this] { checkInvariants = true; });
}

std::optional<std::string> BotOptions::validate(const HeadlessOptions& headless) const {
    if (!minutes) {
        if (extremeTouches || checkInvariants) return "--extreme-touches and --check-invariants need --bot";
        return std::nullopt;
    }
    if (!headless.headless) return "--bot needs --headless";
    if (headless.script || headless.replay) return "--bot and --script or --replay cannot be used together";
    return std::nullopt;
}
