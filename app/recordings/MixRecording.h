#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "headless/HeadlessBackend.h"

// A headless run's sound as a player would hear it: every effect the game starts, at its moment on
// the virtual clock, mixed by the same Mixer as the window's audio device, written as a 16-bit stereo
// WAV file. The run's clock fixes every start, so the same run gives the same file.
class MixRecording {
public:
    static constexpr int kRate = 44100;

    struct Result {
        double peakDbfs = -200;  // of the samples written
        int fullScaleSamples = 0;  // samples at the 16-bit limit: clipped, or nearly
        int starts = 0;
    };

    explicit MixRecording(eng::headless::RecordingAudio& audio);
    // Mixes what has played so far and writes it; nullopt with `problem` when it cannot.
    std::optional<Result> write(const std::filesystem::path& file, std::string& problem) const;

private:
    std::vector<eng::headless::PlayedSound> starts_;
};
