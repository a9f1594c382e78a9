/*
 * Reads a picture's size from the first 24 bytes of a PNG file without decoding it, and reports
 * failure for short or foreign files.
 */
#include "sdl/PngHeader.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace eng::sdl {

bool pngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), header)) return false;
    const auto big = [&](int at) {
        return static_cast<int>((header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3]);
    };
    // PNG stores these big-endian: bytes 0, 0, 1, 0 give 256.
    width = big(16);
    height = big(20);
    return width > 0 && height > 0;
}

}  // namespace eng::sdl
