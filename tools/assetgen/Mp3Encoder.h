#pragma once

#include <string>

// Encodes WAV to MP3 with Debian's `lame`. The options are fixed (mono, constant 96 kbit/s, no
// replay-gain scan) and lame's info tag holds no date, so the same WAV always gives the same bytes.
class Mp3Encoder {
public:
    static bool encode(const std::string& wavPath, const std::string& mp3Path);
};
