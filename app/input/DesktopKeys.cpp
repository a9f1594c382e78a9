/*
 * Translates between keyboard key names and game keys by scanning one small table, by name in one
 * direction and by key in the other.
 */
#include "input/DesktopKeys.h"

#include <array>
#include <utility>

namespace {
using game::Key;
// Row order matters to desktopKeyName, which stops at the first match: \"Escape\" stands before
// \"P\", so Key::Pause gives \"Escape\".
constexpr std::array<std::pair<std::string_view, Key>, 15> kKeys{{
    {"Right", Key::Right}, {"D", Key::Right},     {"Down", Key::Down},   {"S", Key::Down},
    {"Left", Key::Left},   {"A", Key::Left},      {"Up", Key::Up},       {"W", Key::Up},
    {"Escape", Key::Pause}, {"P", Key::Pause},    {"Return", Key::Enter}, {"Keypad Enter", Key::Enter},
    {"Space", Key::Space}, {"Y", Key::Y},         {"N", Key::N},
}};
}  // namespace

std::optional<game::Key> desktopKey(std::string_view keyName) {
    for (const auto& [name, key] : kKeys) {
        if (name == keyName) return key;
    }
    return std::nullopt;
}

std::string_view desktopKeyName(game::Key key) {
    for (const auto& [name, k] : kKeys) {
        if (k == key) return name;
    }
    return {};
}
