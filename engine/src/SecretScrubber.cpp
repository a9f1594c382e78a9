/*
 * Copies a text from left to right, putting a fixed marker in place of the longest secret that
 * starts at each position.
 */
#include "engine/SecretScrubber.h"

namespace eng {

std::string hideSecrets(const std::string& text, const std::vector<std::optional<std::string>>& secrets) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t matched = 0;
        for (const auto& secret : secrets) {
            // With "ab" and "abc" both listed, "abcd" gives "[hidden]d" in either list order.
            if (secret && !secret->empty() && secret->size() > matched && text.compare(at, secret->size(), *secret) == 0)
                matched = secret->size();
        }
        if (matched > 0) {
            out += "[hidden]";
            at += matched;
        } else {
            out += text[at++];
        }
    }
    return out;
}

}  // namespace eng
