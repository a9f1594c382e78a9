#pragma once

#include <cstddef>
#include <vector>

namespace eng {

// Holds the game's mix under a ceiling without clipping it. It looks a couple of milliseconds ahead
// and lowers the gain smoothly before a peak arrives, so no sample of the output ever passes the
// ceiling; afterwards the gain rises back over the release time. A signal that never reaches the
// ceiling comes out untouched, only delayed by the look-ahead.
class PeakLimiter {
public:
    static constexpr float kCeiling = 0.87f;           // -1.2 dB of full scale
    static constexpr double kLookaheadSeconds = 0.002;
    static constexpr double kReleaseSeconds = 0.06;

    explicit PeakLimiter(int rate);

    // Interleaved stereo frames, in place; the output lags the input by lookahead() frames.
    void process(float* stereo, std::size_t frames);
    int lookahead() const { return static_cast<int>(needed_.size()) - 1; }

private:
    std::vector<float> needed_;  // the gain each of the last frames needs, a ring
    std::vector<float> held_;    // the gain held for each of the last frames, a ring
    std::vector<float> delay_;   // the input frames not yet let out, a ring of stereo pairs
    std::size_t at_ = 0;
    float release_ = 0;  // the share of the way back to full gain made in one frame
    float last_ = 1;
};

}  // namespace eng
