#include "recordings/MixRecording.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>

#include "engine/Mixer.h"

namespace {

// A bundle sound decoded as the window's decoder does (libmpg123, gapless), as stereo frames.
std::optional<std::vector<float>> decodeStereo(const std::string& path, std::string& problem) {
    int err = 0;
    std::unique_ptr<mpg123_handle, decltype(&mpg123_delete)> handle(mpg123_new(nullptr, &err), &mpg123_delete);
    if (!handle) {
        problem = "no MP3 decoder";
        return std::nullopt;
    }
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_FORCE_STEREO, 0.0);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK ||
        mpg123_getformat(handle.get(), &rate, &channels, &encoding) != MPG123_OK) {
        problem = "cannot decode " + path;
        return std::nullopt;
    }
    if (rate != MixRecording::kRate || channels != 2 || encoding != MPG123_ENC_FLOAT_32) {
        problem = path + " is not at " + std::to_string(MixRecording::kRate) + " Hz";
        return std::nullopt;
    }
    std::vector<float> stereo;
    std::vector<unsigned char> buffer(16384);
    std::size_t done = 0;
    int status = MPG123_OK;
    while ((status = mpg123_read(handle.get(), buffer.data(), buffer.size(), &done)) == MPG123_OK || done > 0) {
        const auto* f = reinterpret_cast<const float*>(buffer.data());
        stereo.insert(stereo.end(), f, f + done / sizeof(float));
        if (status != MPG123_OK) break;
    }
    if (status != MPG123_DONE) {
        problem = "cannot decode all of " + path;
        return std::nullopt;
    }
    return stereo;
}

void put16(std::ofstream& out, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)};
    out.write(reinterpret_cast<const char*>(b), 2);
}

void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xffff));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

MixRecording::MixRecording(eng::headless::RecordingAudio& audio) {
    audio.onPlay([this](const eng::headless::PlayedSound& played) { starts_.push_back(played); });
}

std::optional<MixRecording::Result> MixRecording::write(const std::filesystem::path& file, std::string& problem) const {
    if (mpg123_init() != MPG123_OK) {
        problem = "no MP3 decoder";
        return std::nullopt;
    }
    eng::Mixer mixer(kRate);
    std::map<std::string, int> ids;
    for (const auto& played : starts_) {
        if (ids.contains(played.path)) continue;
        auto stereo = decodeStereo(played.path, problem);
        if (!stereo) {
            mpg123_exit();
            return std::nullopt;
        }
        ids[played.path] = mixer.add(std::move(*stereo));
    }
    mpg123_exit();

    // As the device takes it: blocks of 1024 frames, each start at its own frame.
    constexpr std::size_t kBlock = 1024;
    std::vector<std::int16_t> pcm;
    std::vector<float> block(2 * kBlock);
    Result result;
    float peak = 0;
    const auto renderTo = [&](std::size_t frame) {
        while (pcm.size() / 2 < frame) {
            const std::size_t frames = std::min(kBlock, frame - pcm.size() / 2);
            mixer.render(block.data(), frames);
            for (std::size_t i = 0; i < 2 * frames; ++i) {
                const float s = std::clamp(block[i], -1.0f, 1.0f);
                peak = std::max(peak, std::abs(s));
                const auto v = static_cast<std::int16_t>(std::lround(s * 32767.0f));
                if (v == 32767 || v == -32767) ++result.fullScaleSamples;
                pcm.push_back(v);
            }
        }
    };
    for (const auto& played : starts_) {
        renderTo(static_cast<std::size_t>(std::llround(std::max(0.0, played.timeMs) * kRate / 1000.0)));
        mixer.start(ids[played.path]);
        ++result.starts;
    }
    // On until the last effect and the limiter's look-ahead have played out.
    while (mixer.playing() > 0) renderTo(pcm.size() / 2 + kBlock);
    renderTo(pcm.size() / 2 + kBlock);

    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto bytes = static_cast<std::uint32_t>(pcm.size() * sizeof(std::int16_t));
    out.write("RIFF", 4);
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 2);
    put32(out, kRate);
    put32(out, kRate * 4);
    put16(out, 4);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (const std::int16_t v : pcm) put16(out, static_cast<std::uint16_t>(v));
    out.close();
    if (!out) {
        problem = "cannot write " + file.string();
        return std::nullopt;
    }
    result.peakDbfs = peak > 0 ? 20 * std::log10(static_cast<double>(peak)) : -200;
    return result;
}
