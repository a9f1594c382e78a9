#pragma once

#include <string>
#include <vector>

// Writes mono 16-bit PCM WAV files, the input of the MP3 encoder.
class WavFile {
public:
    static bool write(const std::string& path, const std::vector<float>& samples, int rate);
};
