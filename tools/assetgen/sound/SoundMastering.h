#pragma once

#include "Sound.h"

#include <string>
#include <vector>

// Brings every sound of the bundle to one loudness per kind, so that no effect drowns another: the
// loudness target of its kind, peaks held under the ceiling by a soft limiter, no silence before the
// sound starts (a tap's sound comes at once) and a short fade to silence at its end (no click).
//
// Loudness here is what the ear weighs, over the sound's loudest 100 ms: the mean square of the
// K-weighted signal (ITU-R BS.1770: highs lifted, the lowest notes left out), in loudness units of
// full scale. Short effects are heard by their loudest moment, so a long decay does not count against
// them.
class SoundMastering {
public:
    enum class Kind { effect, jingle };

    static constexpr float kEffectLoudness = -14.0f;  // dB of full scale
    static constexpr float kJingleLoudness = -16.0f;  // a jingle lasts longer and need not be as loud
    static constexpr float kCeiling = 0.85f;          // peak after mastering, with room for MP3 overshoot
    static constexpr float kWindowSeconds = 0.1f;
    static constexpr float kStartLevel = 0.02f;       // the sound starts where it first reaches this
    static constexpr float kFadeSeconds = 0.02f;
    static constexpr float kSilentEndSeconds = 0.008f;  // the fade ends this long before the last sample

    static Kind kindOf(const std::string& key);
    static float target(Kind kind) { return kind == Kind::jingle ? kJingleLoudness : kEffectLoudness; }
    // K-weighted loudness of the loudest window of `seconds` (the whole sound when shorter), LUFS.
    static double loudness(const std::vector<float>& samples, int rate, float seconds = kWindowSeconds);
    // The samples through the K filter.
    static std::vector<double> kWeighted(const std::vector<float>& samples, int rate);

    static void master(Sound& sound, Kind kind);
};
