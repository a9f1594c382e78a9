#include "engine/HiResImages.h"

namespace eng {

std::string HiResImages::variantPath(const std::string& path) {
    std::string suffix = "@";
    suffix += std::to_string(kDensity);
    suffix += 'x';
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot in a folder name is no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

}  // namespace eng
