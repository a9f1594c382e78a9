#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Text that came from outside (a command line, a script, a save file) on its way into a message, a
// JSON document or an analytics event.
namespace plainText {

// Whether `text` is valid UTF-8 without control characters and at most `maxBytes` long.
bool isPlain(std::string_view text, std::size_t maxBytes);
// `text` with every control byte and every byte that is not part of valid UTF-8 written as \xNN, so
// it can be printed on a terminal as it stands.
std::string printable(std::string_view text);
// `text` cut to at most `maxBytes`, never inside a UTF-8 sequence.
std::string cut(std::string text, std::size_t maxBytes);

}  // namespace plainText
}  // namespace eng
