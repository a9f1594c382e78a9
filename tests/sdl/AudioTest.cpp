#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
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

TEST(SdlAudio, EveryPlayTakesAFreeChannelUpToAtLeastSixteen) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::sdl::SdlAudio audio;
    ASSERT_FALSE(audio.isSilent());
    const int sound = audio.load(writeWav("blip.wav"));
    ASSERT_GT(sound, 0);
    for (int i = 0; i < 20; ++i) audio.play(sound);
    EXPECT_GE(Mix_Playing(-1), 16);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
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

}  // namespace
