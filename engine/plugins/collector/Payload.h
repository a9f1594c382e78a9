#pragma once

#include <optional>
#include <string>

namespace eng {

// What a request to the collector carries: the body gzip-compressed, and its signature.
struct Payload {
    // The gzip form of `text` (none when zlib fails).
    static std::optional<std::string> gzip(const std::string& text);
    // base64 of the HMAC-SHA256 of the exact bytes of `body`, keyed with `secret`: the collector's
    // `Authorization` header.
    static std::string signature(const std::string& body, const std::string& secret);
};

}  // namespace eng
