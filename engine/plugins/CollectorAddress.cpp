/*
 * Checks a collector endpoint and its key pair by their text alone, without touching the network.
 * Each check returns the reason for a refusal, or nullopt when it finds none. The endpoint is
 * tested for scheme, then forbidden characters, then host, and only a plain http host has to pass
 * the loopback test.
 */
#include "engine/plugins/CollectorAddress.h"

#include <algorithm>
#include <cctype>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace eng {

namespace {
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isHex(const std::string& text, std::size_t length) {
    return text.size() == length &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Only what names this machine without asking anyone: a literal loopback address, or "localhost"
// (which the HTTP client pins to 127.0.0.1). A name that merely looks like an address ("127.999.0.1")
// would go to DNS, and a DNS answer would choose where plain HTTP goes.
bool isLoopback(const std::string& host) {
    if (host == "localhost") return true;
    // The brackets come off first because inet_pton takes a bare IPv6 address.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        in6_addr v6{};
        return ::inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
    }
    in_addr v4{};
    return ::inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}
}  // namespace

std::optional<std::string> CollectorAddress::endpointProblem(const std::string& endpoint) {
    const bool plain = startsWith(endpoint, "http://");
    if (!plain && !startsWith(endpoint, "https://"))
        return "the analytics endpoint must be an https:// address";
    const std::string rest = endpoint.substr(plain ? 7 : 8);
    for (const char c : rest) {
        if (std::isspace(static_cast<unsigned char>(c)) || std::iscntrl(static_cast<unsigned char>(c)) || c == '?' ||
            c == '#' || c == '@' || c == '\\')
            return "the analytics endpoint is not a plain address";
    }
    std::string host = rest.substr(0, rest.find('/'));
    if (!host.empty() && host.front() == '[') {
        // Colons inside brackets belong to the address, so "[::1]:8080" gives "[::1]".
        host = host.substr(0, host.find(']') == std::string::npos ? host.size() : host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) return "the analytics endpoint names no host";
    if (plain && !isLoopback(host))
        return "plain http:// is only for this machine's loopback address; the analytics endpoint must be https://";
    return std::nullopt;
}

// The reasons never quote the values, so a mistyped secret is not repeated in them.
std::optional<std::string> CollectorAddress::keyProblem(const std::string& gameKey, const std::string& secret) {
    if (!isHex(gameKey, 32)) return "the analytics game key is not 32 hexadecimal digits";
    if (!isHex(secret, 40)) return "the analytics secret is not 40 hexadecimal digits";
    return std::nullopt;
}

}  // namespace eng
