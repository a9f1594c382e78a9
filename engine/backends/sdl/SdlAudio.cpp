#include "sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

namespace eng::sdl {

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("no audio, the game stays silent: %s", SDL_GetError());
        return;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) SDL_Log("no MP3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("no audio device, the game stays silent: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    Mix_Volume(-1, MIX_MAX_VOLUME);
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    chunks_.clear();  // chunks must be freed while the mixer is still open
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::load(const std::string& path) {
    if (!open_) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) return 0;
        chunks_.push_back(nullptr);
        return static_cast<int>(chunks_.size());
    }
    ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
    if (!chunk) {
        SDL_Log("cannot load sound %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    Mix_VolumeChunk(chunk.get(), MIX_MAX_VOLUME);
    chunks_.push_back(std::move(chunk));
    return static_cast<int>(chunks_.size());
}

void SdlAudio::play(int soundId) {
    if (soundId < 1 || soundId > static_cast<int>(chunks_.size())) return;
    Mix_Chunk* chunk = chunks_[soundId - 1].get();
    if (!chunk) return;
    // -1: the first free channel. All busy means this one effect is dropped, which beats cutting one off.
    if (Mix_PlayChannel(-1, chunk, 0) < 0) SDL_Log("sound dropped: %s", Mix_GetError());
}

}  // namespace eng::sdl
