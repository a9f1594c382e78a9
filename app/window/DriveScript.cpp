/*
 * Reads, parses and checks a script in that order, stopping at the first step that fails, so the
 * result holds either commands a window can play or the reason as text.
 */
#include "window/DriveScript.h"

#include "window/WindowDriver.h"

std::variant<std::vector<harness::ScriptCommand>, std::string> readDriveScript(const std::filesystem::path& file) {
    std::string problem;
    const auto text = harness::readScriptText(file.string(), problem);
    if (!text) return problem;
    auto parsed = harness::parseScript(*text);
    if (auto* error = std::get_if<harness::ScriptError>(&parsed)) return error->message(file.string());
    auto commands = std::get<std::vector<harness::ScriptCommand>>(std::move(parsed));
    if (auto problem = WindowDriver::check(commands)) return *problem;
    return commands;
}

