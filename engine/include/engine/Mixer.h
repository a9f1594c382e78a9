#pragma once

#include <cstddef>
#include <vector>

#include "engine/PeakLimiter.h"

namespace eng {

// The game's sound mix, the same in the window and in a headless run's recording: every playing
// effect is added at its own level in floating point (so a stack of them never clips on the way), and
// the sum goes through the master limiter, which holds it under its ceiling. An effect heard alone
// passes unchanged.
class Mixer {
public:
    static constexpr int kVoices = 32;  // enough that quick bursts of effects rarely find all busy

    explicit Mixer(int rate) : limiter_(rate) {}

    // A sound as interleaved stereo frames at the mixer's rate; its id (from 1) for start().
    int add(std::vector<float> stereo);
    // Starts a sound from its beginning on a free voice. False for an unknown id, or when every voice
    // is busy: that one effect is dropped, which beats cutting one off.
    bool start(int id);
    // The next `frames` frames of the mix, interleaved stereo.
    void render(float* stereo, std::size_t frames);
    int playing() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        std::size_t sound;  // index into sounds_
        std::size_t at;     // next sample (not frame) of the sound
    };
    std::vector<std::vector<float>> sounds_;
    std::vector<Voice> voices_;
    PeakLimiter limiter_;
};

}  // namespace eng
