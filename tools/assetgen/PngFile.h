#pragma once

#include <string>
#include <vector>

// Writes 8-bit RGBA PNG files compressed harder than stb does (libdeflate at its strongest level),
// for the large high-density images that would otherwise weigh several times more in the repository.
class PngFile {
public:
    // `rgba` holds width x height straight-alpha pixels, rows top to bottom.
    static bool write(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);
    // The encoded file, as write() would store it.
    static std::vector<unsigned char> encode(int width, int height, const std::vector<unsigned char>& rgba);
};
