/*
 * Plays sounds through a mixer of its own, hooked into SDL_mixer as the music source. The
 * constructor opens the device; if that fails or the format does not fit, it undoes what it began
 * and leaves mixer_ null, which load, play and playing treat as silent mode. SDL calls fill from
 * its audio thread, so the other methods touch the mixer under SDL_LockAudio.
 */
#include "sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <vector>

#include "sdl/SdlHandles.h"

namespace eng::sdl {

namespace {

constexpr int kRate = 44100;

}  // namespace

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("no audio, the game stays silent: %s", SDL_GetError());
        return;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) SDL_Log("no MP3 decoder: %s", Mix_GetError());
    // Floating point all the way to the device: the mixer's sum is limited, never clipped.
    if (Mix_OpenAudio(kRate, AUDIO_F32SYS, 2, 1024) != 0) {
        SDL_Log("no audio device, the game stays silent: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device's real format is checked because fill and load treat the bytes as floats in one
    // or two channels.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS || channels < 1 || channels > 2) {
        SDL_Log("audio device of an unexpected format, the game stays silent");
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    channels_ = channels;
    mixer_ = std::make_unique<Mixer>(rate);
    Mix_AllocateChannels(0);  // SDL_mixer's own channels stay unused: the mix is ours
    // Hooked last, as fill may run at once and needs both mixer_ and channels_.
    Mix_HookMusic(&SdlAudio::fill, this);
}

SdlAudio::~SdlAudio() {
    if (!mixer_) return;
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::fill(void* self, unsigned char* stream, int bytes) {
    auto& audio = *static_cast<SdlAudio*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    // Counts floats, not frames: 8192 bytes are 2048 samples, which is 1024 stereo frames or 2048
    // mono ones.
    const auto samples = static_cast<std::size_t>(bytes) / sizeof(float);
    if (audio.channels_ == 2) {
        audio.mixer_->render(out, samples / 2);
        return;
    }
    std::vector<float> stereo(2 * samples);
    audio.mixer_->render(stereo.data(), samples);
    for (std::size_t i = 0; i < samples; ++i) out[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
}

int SdlAudio::load(const std::string& path) {
    if (!mixer_) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) return 0;
        // Silent mode still gives existing files nonzero ids, so callers need not tell it from a
        // working device.
        return ++loaded_;
    }
    ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
    if (!chunk) {
        SDL_Log("cannot load sound %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    // Mix_LoadWAV has already converted the sound to the device's format, so the buffer holds
    // floats.
    const auto* samples = reinterpret_cast<const float*>(chunk->abuf);
    const std::size_t count = chunk->alen / sizeof(float);
    std::vector<float> stereo;
    if (channels_ == 2) {
        stereo.assign(samples, samples + count);
    } else {
        stereo.reserve(2 * count);
        // Doubling a mono sample suits the stereo mixer, and the averaging in fill brings back the
        // same value.
        for (std::size_t i = 0; i < count; ++i) stereo.insert(stereo.end(), {samples[i], samples[i]});
    }
    // The lock is taken after the slow loading, so playback is not held up by it.
    SDL_LockAudio();
    const int id = mixer_->add(std::move(stereo));
    SDL_UnlockAudio();
    return id;
}

void SdlAudio::play(int soundId) {
    if (!mixer_) return;
    SDL_LockAudio();
    // A start can also fail while voices are free; that case is not logged. The count is read
    // under the same lock, so it belongs to this attempt.
    const bool dropped = !mixer_->start(soundId) && mixer_->playing() >= Mixer::kVoices;
    SDL_UnlockAudio();
    if (dropped) SDL_Log("sound dropped: every voice is busy");
}

int SdlAudio::playing() const {
    if (!mixer_) return 0;
    SDL_LockAudio();
    const int count = mixer_->playing();
    SDL_UnlockAudio();
    return count;
}

}  // namespace eng::sdl
