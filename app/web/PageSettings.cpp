#include "PageSettings.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// clang-format off
// The settings settings.js kept, as JSON text: its length in bytes, then the text itself.
EM_JS(int, webpage_settings_size, (), { return lengthBytesUTF8(JSON.stringify(Module['pageSettings'] || {})) + 1; });
EM_JS(void, webpage_settings, (char* buffer, int size), {
    stringToUTF8(JSON.stringify(Module['pageSettings'] || {}), buffer, size);
});
// clang-format on

void addPageSettings(eng::Settings& settings) {
    std::vector<char> text(static_cast<std::size_t>(webpage_settings_size()));
    webpage_settings(text.data(), static_cast<int>(text.size()));
    const auto values = nlohmann::json::parse(text.data(), nullptr, false);
    if (!values.is_object()) return;
    for (const auto& [key, value] : values.items()) {
        if (value.is_string()) settings.set(key, value.get<std::string>());
    }
}
