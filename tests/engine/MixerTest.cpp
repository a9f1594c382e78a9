#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Mixer.h"

namespace {

constexpr int kRate = 44100;

// A tone burst of `seconds` peaking at `peak`, as stereo frames.
std::vector<float> burst(float peak, double seconds, double hz = 440) {
    // Both channels get the same value, so the vector holds twice as many floats as frames.
    std::vector<float> stereo;
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto s = static_cast<float>(peak * std::sin(2 * 3.14159265358979 * hz * static_cast<double>(i) / kRate));
        stereo.insert(stereo.end(), {s, s});
    }
    return stereo;
}

// Renders in blocks of at most 512 frames, so voices and limiter state must carry over block
// edges. For 9,020 frames that is 17 full blocks and one of 316.
std::vector<float> renderAll(eng::Mixer& mixer, std::size_t frames) {
    std::vector<float> out(2 * frames);
    for (std::size_t at = 0; at < frames; at += 512) {
        mixer.render(out.data() + 2 * at, std::min<std::size_t>(512, frames - at));
    }
    return out;
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

// A level as dB of full scale, the figure the player hears.
double dbfs(float level) { return 20 * std::log10(static_cast<double>(level)); }

TEST(Mixer, ASoundAloneUnderTheCeilingComesOutUnchanged) {
    eng::Mixer mixer(kRate);
    const std::vector<float> sound = burst(0.85f, 0.2);
    ASSERT_TRUE(mixer.start(mixer.add(sound)));
    const std::vector<float> out = renderAll(mixer, sound.size() / 2 + 200);
    // The limiter delays its output by its lookahead, counted in frames and hence doubled for
    // stereo samples. The 200 extra frames rendered above leave room for that tail.
    const auto delay = static_cast<std::size_t>(2 * eng::PeakLimiter(kRate).lookahead());
    for (std::size_t i = 0; i < sound.size(); ++i) ASSERT_FLOAT_EQ(out[i + delay], sound[i]) << "sample " << i;
    EXPECT_EQ(mixer.playing(), 0);
}

// Nine copies at once (a death's bursts of one effect) would peak at nine times full scale unlimited.
TEST(Mixer, AStackOfLoudSoundsStaysUnderTheCeilingAndRecoversAfterwards) {
    eng::Mixer mixer(kRate);
    const int loud = mixer.add(burst(0.85f, 0.1, 97));
    const int quiet = mixer.add(burst(0.5f, 0.1, 440));
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(mixer.start(loud));
    const std::vector<float> stack = renderAll(mixer, kRate / 2);  // 0.4 s of quiet afterwards
    // The mix never passes -1 dB of full scale, whatever piles up in it.
    EXPECT_LE(dbfs(peakOf(stack)), -1.0);
    EXPECT_GT(dbfs(peakOf(stack)), -3.0) << "limited, not silenced";
    ASSERT_TRUE(mixer.start(quiet));
    const std::vector<float> after = renderAll(mixer, kRate / 10);
    EXPECT_NEAR(peakOf(after), 0.5f, 0.01f) << "the gain has come back";
}

TEST(Mixer, EveryVoiceBusyDropsTheNewSoundAndUnknownIdsAreIgnored) {
    eng::Mixer mixer(kRate);
    const int sound = mixer.add(burst(0.1f, 0.5));
    for (int i = 0; i < eng::Mixer::kVoices; ++i) ASSERT_TRUE(mixer.start(sound));
    // Nothing has been rendered since the starts, so no voice has finished and none can be reused.
    EXPECT_FALSE(mixer.start(sound));
    EXPECT_FALSE(mixer.start(0));
    EXPECT_FALSE(mixer.start(sound + 1));
    EXPECT_EQ(mixer.playing(), eng::Mixer::kVoices);
}

}  // namespace
