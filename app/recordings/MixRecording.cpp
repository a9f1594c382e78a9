#include "recordings/MixRecording.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "recordings/WavWriter.h"
#include "engine/Mixer.h"

namespace {

// A bundle sound decoded as the window's decoder does (libsndfile through libmpg123, gapless), as
// stereo frames: a mono sound plays the same on both sides.
std::optional<std::vector<float>> decodeStereo(const std::string& path, std::string& problem) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, decltype(&sf_close)> file(sf_open(path.c_str(), SFM_READ, &info), &sf_close);
    if (!file || info.channels < 1 || info.channels > 2) {
        problem = "cannot decode " + path;
        return std::nullopt;
    }
    if (info.samplerate != MixRecording::kRate) {
        problem = path + " is not at " + std::to_string(MixRecording::kRate) + " Hz";
        return std::nullopt;
    }
    const auto channels = static_cast<std::size_t>(info.channels);
    constexpr sf_count_t kFrames = 4096;
    std::vector<float> frames(static_cast<std::size_t>(kFrames) * channels);
    std::vector<float> stereo;
    for (sf_count_t read; (read = sf_readf_float(file.get(), frames.data(), kFrames)) > 0;) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(read); ++i) {
            stereo.push_back(frames[i * channels]);
            stereo.push_back(frames[i * channels + channels - 1]);
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        problem = "cannot decode all of " + path;
        return std::nullopt;
    }
    return stereo;
}

}  // namespace

MixRecording::MixRecording(eng::headless::RecordingAudio& audio) {
    audio.onPlay([this](const eng::headless::PlayedSound& played) { starts_.push_back(played); });
}

std::optional<MixRecording::Result> MixRecording::write(const std::filesystem::path& file, std::string& problem) const {
    eng::Mixer mixer(kRate);
    std::map<std::string, int> ids;
    for (const auto& played : starts_) {
        if (ids.contains(played.path)) continue;
        auto stereo = decodeStereo(played.path, problem);
        if (!stereo) return std::nullopt;
        ids[played.path] = mixer.add(std::move(*stereo));
    }

    // As the device takes it: blocks of 1024 frames, each start at its own frame, each block on its way
    // to the file as soon as it is mixed.
    constexpr std::size_t kBlock = 1024;
    WavWriter wav(file, kRate);
    std::vector<float> block(2 * kBlock);
    std::vector<std::int16_t> pcm(2 * kBlock);
    Result result;
    float peak = 0;
    const auto renderTo = [&](std::uint64_t frame) {
        while (wav.frames() < frame && !wav.problem()) {
            const auto frames = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, frame - wav.frames()));
            mixer.render(block.data(), frames);
            for (std::size_t i = 0; i < 2 * frames; ++i) {
                const float s = std::clamp(block[i], -1.0f, 1.0f);
                peak = std::max(peak, std::abs(s));
                pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
                if (pcm[i] == 32767 || pcm[i] == -32767) ++result.fullScaleSamples;
            }
            wav.append(pcm.data(), frames);
        }
    };
    for (const auto& played : starts_) {
        renderTo(static_cast<std::uint64_t>(std::llround(std::max(0.0, played.timeMs) * kRate / 1000.0)));
        mixer.start(ids[played.path]);
        ++result.starts;
    }
    // On until the last effect and the limiter's look-ahead have played out (a file that cannot grow
    // any more ends it too).
    while (mixer.playing() > 0 && !wav.problem()) renderTo(wav.frames() + kBlock);
    renderTo(wav.frames() + kBlock);
    if (auto failed = wav.finish()) {
        problem = *failed;
        return std::nullopt;
    }
    result.peakDbfs = peak > 0 ? 20 * std::log10(static_cast<double>(peak)) : -200;
    return result;
}

std::optional<std::string> MixRecording::tooLong(double playMs) {
    if (playMs <= kLongestPlayMs) return std::nullopt;
    return "--mix: this run plays " + std::to_string(static_cast<long long>(std::ceil(playMs / 60000))) +
           " minutes, longer than a mix holds (6 hours, so that its WAV file stays under 4 GiB)";
}
