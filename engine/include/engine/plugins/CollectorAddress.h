#pragma once

#include <optional>
#include <string>

namespace eng {

// Where the analytics collector is, and the keys that open it: the checks both senders (desktop and
// browser) make before anything goes out.
struct CollectorAddress {
    static constexpr const char* kProduction = "https://api.gameanalytics.com";
    static constexpr const char* kSandbox = "https://sandbox-api.gameanalytics.com";

    // Why the collector cannot be reached at this address; none when it can. Only https://, or plain
    // http:// to this machine's own loopback address.
    static std::optional<std::string> endpointProblem(const std::string& endpoint);
    // Why these keys cannot be used (a game key of 32 hexadecimal digits, a secret of 40), never
    // repeating them; none when they can.
    static std::optional<std::string> keyProblem(const std::string& gameKey, const std::string& secret);
};

}  // namespace eng
