/*
 * Builds a mono sound by adding voices into one buffer whose length the constructor fixes and
 * fills with silence. Tones, bells and noise are summed onto what is already there, so they may
 * overlap, and each voice is shaped by the same envelope. The low-pass rewrites the whole buffer
 * in place, so it softens just the voices added before it. Nothing here limits the sum.
 */
#include "Sound.h"

#include "Random.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTwoPi = 6.28318530718f;
}

Sound::Sound(float seconds) : samples_(static_cast<std::size_t>(seconds * kRate), 0.0f) {}

// Multiplies rise, decay and end fade. With attack 0.005 and decay 0.2, t = 0.205 gives exp(-1),
// about 0.37, if the note has at least 0.01 s left. The decay must be above zero.
float Sound::envelopeAt(float t, float length, Envelope envelope) {
    const float rise = envelope.attack > 0 ? std::min(t / envelope.attack, 1.0f) : 1.0f;
    const float fall = std::exp(-std::max(t - envelope.attack, 0.0f) / envelope.decay);
    const float release = 0.01f; // a short fade at the end of every note avoids clicks
    const float tail = std::clamp((length - t) / release, 0.0f, 1.0f);
    return rise * fall * tail;
}

void Sound::tone(float start, float length, float from, float to, Wave wave, float gain, Envelope envelope,
                 float vibrato) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Equal times give equal pitch ratios: 200 to 800 Hz passes 400 halfway. Both ends must be
        // above zero.
        const float glide = from * std::pow(to / from, t / length);
        const float wobble = vibrato > 0 ? 1.0f + vibrato * std::sin(kTwoPi * 6.0f * t) : 1.0f;
        // Summing the phase step by step keeps the wave continuous while the pitch moves.
        phase += static_cast<double>(glide * wobble) / kRate;
        const float p = static_cast<float>(phase - std::floor(phase));
        float v = 0;
        switch (wave) {
        case Wave::sine: v = std::sin(kTwoPi * p); break;
        case Wave::triangle: v = 4.0f * std::abs(p - 0.5f) - 1.0f; break;
        case Wave::square: v = p < 0.5f ? 0.7f : -0.7f; break;
        case Wave::saw: v = 2.0f * p - 1.0f; break;
        }
        samples_[first + i] += v * gain * envelopeAt(t, length, envelope);
    }
}

void Sound::bell(float start, float length, float frequency, float gain) {
    tone(start, length, frequency, frequency, Wave::sine, gain, {0.002f, length * 0.35f});
    tone(start, length, frequency * 2.0f, frequency * 2.0f, Wave::sine, gain * 0.35f, {0.002f, length * 0.18f});
    // Higher partials die sooner, and 3.01 sits slightly off the harmonic.
    tone(start, length, frequency * 3.01f, frequency * 3.01f, Wave::sine, gain * 0.15f, {0.002f, length * 0.1f});
}

void Sound::noise(float start, float length, float from, float to, float gain, Envelope envelope, unsigned seed) {
    Random random(seed);
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    // State-variable band-pass filter.
    float low = 0;
    float band = 0;
    for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float centre = from * std::pow(to / from, t / length);
        // The 8000 Hz cap holds f near 1.08, since this filter turns unstable at high
        // coefficients.
        const float f = 2.0f * std::sin(3.14159265f * std::min(centre, 8000.0f) / kRate);
        const float q = 0.7f;
        const float input = random.signedUnit();
        low += f * band;
        const float high = input - low - q * band;
        band += f * high;
        samples_[first + i] += band * gain * envelopeAt(t, length, envelope);
    }
}

void Sound::lowPass(float cutoff) {
    // A 1000 Hz cutoff gives about 0.13, the share of the gap closed per sample.
    const float a = 1.0f - std::exp(-kTwoPi * cutoff / kRate);
    float state = 0;
    for (auto& s : samples_) {
        state += a * (s - state);
        s = state;
    }
}
