// The automation script parser on arbitrary text: it must never fail, and what it accepts must be
// safe to run: finite coordinates and durations, counts and durations not negative, lines in order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "harness/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = harness::parseScript(text);
    if (const auto* error = std::get_if<harness::ScriptError>(&parsed)) {
        if (error->line < 1 || error->reason.empty()) std::abort();
        return 0;
    }
    int lastLine = 0;
    for (const auto& command : std::get<std::vector<harness::ScriptCommand>>(parsed)) {
        if (command.line <= lastLine) std::abort();
        lastLine = command.line;
        if (!std::isfinite(command.ms) || command.ms < 0 || command.count < 0) std::abort();
        if (!std::isfinite(command.x) || !std::isfinite(command.y)) std::abort();
    }
    return 0;
}
