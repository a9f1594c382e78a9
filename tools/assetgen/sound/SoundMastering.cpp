#include "SoundMastering.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {


float fromDb(double db) { return static_cast<float>(std::pow(10.0, db / 20)); }

void scale(std::vector<float>& samples, float gain) {
    for (float& s : samples) s *= gain;
}

// Leaves everything below `knee` alone and bends what lies above it smoothly towards `ceiling`.
void softLimit(std::vector<float>& samples, float knee, float ceiling) {
    const float room = ceiling - knee;
    for (float& s : samples) {
        const float magnitude = std::abs(s);
        if (magnitude > knee) s = std::copysign(knee + room * std::tanh((magnitude - knee) / room), s);
    }
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

}  // namespace

SoundMastering::Kind SoundMastering::kindOf(const std::string& key) {
    return key == "fail1" || key == "new1" || key == "home1" ? Kind::jingle : Kind::effect;
}

std::vector<double> SoundMastering::kWeighted(const std::vector<float>& samples, int rate) {
    // Two biquads: a shelf lifting the top by 4 dB (the head's effect on what reaches the ear) and a
    // high-pass under 38 Hz (the ear hardly weighs the lowest notes), designed for any rate.
    struct Biquad {
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        double operator()(double x) {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };
    const double fs = rate;
    double k = std::tan(std::numbers::pi * 1681.974450955533 / fs);
    const double vh = std::pow(10.0, 3.999843853973347 / 20), vb = std::pow(vh, 0.4996667741545416);
    double q = 0.7071752369554196, a0 = 1 + k / q + k * k;
    Biquad shelf{(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
                 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    k = std::tan(std::numbers::pi * 38.13547087602444 / fs);
    q = 0.5003270373238773;
    a0 = 1 + k / q + k * k;
    Biquad highPass{1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
    std::vector<double> out;
    out.reserve(samples.size());
    for (const float s : samples) out.push_back(highPass(shelf(s)));
    return out;
}

double SoundMastering::loudness(const std::vector<float>& samples, int rate, float seconds) {
    if (samples.empty()) return -200;
    const std::vector<double> weighted = kWeighted(samples, rate);
    const std::size_t window = std::clamp<std::size_t>(static_cast<std::size_t>(seconds * rate), 1, weighted.size());
    double sum = 0, loudest = 0;
    for (std::size_t i = 0; i < weighted.size(); ++i) {
        sum += weighted[i] * weighted[i];
        if (i >= window) sum -= weighted[i - window] * weighted[i - window];
        if (i + 1 >= window) loudest = std::max(loudest, sum);
    }
    // -0.691 makes a 1 kHz tone read its own level, as loudness meters do.
    return -0.691 + 10 * std::log10(std::max(loudest / static_cast<double>(window), 1e-20));
}

void SoundMastering::master(Sound& sound, Kind kind) {
    std::vector<float>& samples = sound.samples();
    if (peakOf(samples) <= 0) return;
    const int rate = Sound::kRate;

    // Level: gain to the target, peaks bent under the ceiling; the limiter takes a little loudness, so
    // a few rounds close in on the target.
    const float knee = 0.6f * kCeiling;
    for (int round = 0; round < 4; ++round) {
        scale(samples, fromDb(target(kind) - loudness(samples, rate)));
        softLimit(samples, knee, kCeiling);
    }
    scale(samples, std::min(fromDb(target(kind) - loudness(samples, rate)), kCeiling / peakOf(samples)));

    // Start: from just before the sound first reaches an audible level, faded in over that moment.
    const auto first = std::find_if(samples.begin(), samples.end(), [](float s) { return std::abs(s) >= kStartLevel; });
    const auto lead = static_cast<std::ptrdiff_t>(0.001 * rate);
    samples.erase(samples.begin(), first - std::min(lead, first - samples.begin()));
    const std::size_t fadeIn = std::min<std::size_t>(static_cast<std::size_t>(lead), samples.size());
    for (std::size_t i = 0; i < fadeIn; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);

    // End: a raised-cosine fade, then a few milliseconds of silence.
    const auto silent = std::min(samples.size(), static_cast<std::size_t>(kSilentEndSeconds * rate));
    const auto fade = std::min(samples.size() - silent, static_cast<std::size_t>(kFadeSeconds * rate));
    const std::size_t fadeStart = samples.size() - silent - fade;
    for (std::size_t i = 0; i < fade; ++i) {
        samples[fadeStart + i] *= 0.5f * (1 + std::cos(std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(fade)));
    }
    std::fill(samples.end() - static_cast<std::ptrdiff_t>(silent), samples.end(), 0.0f);
}
