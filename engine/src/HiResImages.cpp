#include "engine/HiResImages.h"

namespace eng {
namespace {

// Where the suffix goes: before the extension, or at the end when there is none (a dot in a folder
// name is no extension).
std::size_t suffixPlace(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path.size();
    return dot;
}

// Built step by step: GCC 12 warns falsely about "@" + std::to_string(...).
std::string suffix(int density) {
    std::string s = "@";
    s += std::to_string(density);
    s += 'x';
    return s;
}

}  // namespace

int HiResImages::densityFor(double pixelsPerUnit) {
    // A hair over a whole number (3.0000001 from a product of scales) is that number.
    constexpr double kSlack = 1e-6;
    if (pixelsPerUnit <= 1 + kSlack) return 1;
    for (int density : kDensities) {
        if (pixelsPerUnit <= density + kSlack) return density;
    }
    return kDensities[std::size(kDensities) - 1];
}

std::string HiResImages::variantPath(const std::string& path, int density) {
    const std::size_t at = suffixPlace(path);
    return path.substr(0, at) + suffix(density) + path.substr(at);
}

int HiResImages::densityOf(const std::string& path) {
    const std::size_t at = suffixPlace(path);
    for (int density : kDensities) {
        const std::string s = suffix(density);
        if (at >= s.size() && path.compare(at - s.size(), s.size(), s) == 0) return density;
    }
    return 1;
}

std::string HiResImages::basePath(const std::string& path) {
    const int density = densityOf(path);
    if (density == 1) return path;
    const std::size_t at = suffixPlace(path);
    const std::size_t length = suffix(density).size();
    return path.substr(0, at - length) + path.substr(at);
}

}  // namespace eng
