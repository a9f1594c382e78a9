#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestFolder.h"
#include "sdl/SdlAudio.h"

namespace {

// A second of 16-bit mono silence as a WAV file: SDL_mixer decodes it like the game's MP3s.
std::string writeWav(const std::string& name) {
    const auto path = sdltest::testFolder() / name;
    const std::uint32_t rate = 22050, samples = rate, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    const std::string silence(dataBytes, '\0');
    out.write(silence.data(), dataBytes);
    return path.string();
}

TEST(SdlAudio, EveryPlayTakesAFreeVoiceUpToAtLeastSixteen) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::sdl::SdlAudio audio;
    ASSERT_FALSE(audio.isSilent());
    const int sound = audio.load(writeWav("blip.wav"));
    ASSERT_GT(sound, 0);
    for (int i = 0; i < 20; ++i) audio.play(sound);
    EXPECT_GE(audio.playing(), 16);
    EXPECT_EQ(audio.load("/nonexistent/sound.mp3"), 0);
    audio.play(0);  // an id that never loaded is ignored
    audio.play(99);
}

TEST(SdlAudio, WithoutADeviceSoundsLoadAndPlaySilently) {
    eng::sdl::SdlAudio audio{eng::sdl::SdlAudio::Silent{}};
    EXPECT_TRUE(audio.isSilent());
    const int sound = audio.load(writeWav("quiet.wav"));
    EXPECT_GT(sound, 0);
    audio.play(sound);
    EXPECT_EQ(audio.load("/nonexistent/sound.mp3"), 0);
}

// The game's decoder (SDL_mixer over libmpg123, gapless) drops the encoder's delay that the MP3 files
// name in their info tag: every bundle sound is heard within 5 ms of its start, as it was mastered.
TEST(SdlAudio, BundleSoundsStartAtOnceWithoutTheEncodersDelay) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::sdl::SdlAudio audio;
    ASSERT_FALSE(audio.isSilent());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_F32SYS);
    int checked = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(SNAKE_BUNDLE "/Res/Sounds")) {
        if (file.path().extension() != ".mp3") continue;
        std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> chunk(Mix_LoadWAV(file.path().c_str()), &Mix_FreeChunk);
        ASSERT_TRUE(chunk) << file.path() << ": " << Mix_GetError();
        const auto* samples = reinterpret_cast<const float*>(chunk->abuf);
        const std::size_t count = chunk->alen / sizeof(float);
        std::size_t first = 0;
        while (first < count && std::abs(samples[first]) < 0.01f) ++first;  // -40 dB of full scale
        const double ms = 1000.0 * static_cast<double>(first / static_cast<std::size_t>(channels)) / rate;
        EXPECT_LE(ms, 5.0) << file.path().filename() << " starts late";
        ++checked;
    }
    EXPECT_EQ(checked, 15);
}

}  // namespace
