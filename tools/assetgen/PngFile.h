#pragma once

#include <string>
#include <vector>

// Writes 8-bit RGBA PNG files compressed hard (libdeflate at its strongest level): every picture the
// generator draws, the large high-density ones among them, which would otherwise weigh several times
// more in the repository and on the way to a phone.
class PngFile {
public:
    // `rgba` holds width x height straight-alpha pixels, rows top to bottom.
    static bool write(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);
    // The encoded file, as write() would store it.
    static std::vector<unsigned char> encode(int width, int height, const std::vector<unsigned char>& rgba);
};
