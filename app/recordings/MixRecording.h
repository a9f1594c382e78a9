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
    // The longest play a mix takes: its WAV file (at most 4 GiB, 6 h 45 min of sound) then still has
    // room for the last effects to ring out.
    static constexpr double kLongestPlayMs = 6.0 * 60 * 60 * 1000;

    struct Result {
        double peakDbfs = -200;  // of the samples written
        long long fullScaleSamples = 0;  // samples at the 16-bit limit: clipped, or nearly
        int starts = 0;
    };

    explicit MixRecording(eng::headless::RecordingAudio& audio);
    // Why a run of `playMs` of game time cannot be mixed, told before it starts; none when it can.
    static std::optional<std::string> tooLong(double playMs);
    // Mixes what has played so far and writes it, streaming, over `file` only once all of it is
    // written; nullopt with `problem` when it cannot (the old file then stays as it was).
    std::optional<Result> write(const std::filesystem::path& file, std::string& problem) const;

private:
    std::vector<eng::headless::PlayedSound> starts_;
};
