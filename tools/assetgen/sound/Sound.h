#pragma once

#include <functional>
#include <vector>

// A mono sound being synthesised: float samples at 44.1 kHz, built up from tones and noise.
class Sound {
public:
    static constexpr int kRate = 44100;

    enum class Wave { sine, triangle, square, saw };

    // Envelope: rises over `attack` seconds, then decays exponentially with `decay` as the time
    // constant, and is cut smoothly at the end of the note.
    struct Envelope {
        float attack = 0.005f;
        float decay = 0.2f;
    };

    explicit Sound(float seconds);

    // Adds a tone from `start` for `length` seconds, its pitch gliding from `from` to `to` Hz.
    void tone(float start, float length, float from, float to, Wave wave, float gain, Envelope envelope,
              float vibrato = 0);
    // Adds a note with a few bell-like partials.
    void bell(float start, float length, float frequency, float gain);
    // Adds noise through a band-pass filter whose centre glides from `from` to `to` Hz.
    void noise(float start, float length, float from, float to, float gain, Envelope envelope,
               unsigned seed = 1);
    // Softens the top end with a one-pole low-pass filter.
    void lowPass(float cutoff);

    const std::vector<float>& samples() const { return samples_; }
    std::vector<float>& samples() { return samples_; }

private:
    static float envelopeAt(float t, float length, Envelope envelope);
    std::vector<float> samples_;
};
