/*
 * Registers the `--bot` option, then checks it against the headless options; `validate` relies on
 * `minutes` staying unset until a value has been accepted.
 */
#include "BotOptions.h"

#include <cmath>
#include <stdexcept>

void BotOptions::addTo(CommandLine& commandLine) {
    commandLine.addOption("--bot", "MINUTES", "with --headless: a bot plays for this much game time, then prints a summary",
                          [this](const std::string& value) -> std::optional<std::string> {
                              std::size_t used = 0;
                              double parsed = 0;
                              try {
                                  // `stod` throws when there is no number or it is out of range,
                                  // and otherwise stops at the first character it cannot use: "5x"
                                  // gives `used` 1 against a size of 2 and is refused. An empty
                                  // value matches on size, 0 and 0, but fails because `parsed` is
                                  // still 0.
                                  parsed = std::stod(value, &used);
                              } catch (const std::exception&) {
                                  used = 0;
                              }
                              if (used != value.size() || !std::isfinite(parsed) || parsed <= 0) {
                                  return "expected a positive number of minutes";
                              }
                              minutes = parsed;
                              return std::nullopt;
                          });
}

std::optional<std::string> BotOptions::validate(const HeadlessOptions& headless) const {
    if (!minutes) return std::nullopt;
    if (!headless.headless) return "--bot needs --headless";
    if (headless.script) return "--bot and --script cannot be used together";
    return std::nullopt;
}
