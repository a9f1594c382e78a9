#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {

// Blanks secrets out of a text: each occurrence of one becomes "[hidden]". One pass from left to
// right, so a secret that occurs in the replacement itself ("e", "d") is not found there again.
// Where two secrets start at the same place the longer one is hidden. Empty secrets are ignored.
std::string hideSecrets(const std::string& text, const std::vector<std::optional<std::string>>& secrets);

}  // namespace eng
