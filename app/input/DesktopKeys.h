#pragma once

// The game's keys for the desktop keyboard.
#include <optional>
#include <string_view>

#include "Key.h"

// The game key for a key of the keyboard, by the window's key name ("Left", "W", "Escape"); none for
// a key the game does not use. Arrows and W/A/S/D steer, Escape and P pause, Return and the keypad's
// Enter confirm.
std::optional<game::Key> desktopKey(std::string_view keyName);
// The first keyboard key that gives `key` ("Right", "Escape", "Return").
std::string_view desktopKeyName(game::Key key);
