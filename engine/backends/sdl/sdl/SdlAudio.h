#pragma once

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "sdl/SdlHandles.h"

namespace eng::sdl {

// Sound effects through SDL_mixer: each play takes a free channel, at full volume. Without an audio
// device the game stays silent but runs on: sounds still "load" (their files must exist) and playing
// them does nothing.
class SdlAudio : public AudioDevice {
public:
    static constexpr int kChannels = 32;  // enough that quick bursts of effects rarely find all busy

    struct Silent {};

    SdlAudio();                       // opens the audio device if there is one
    explicit SdlAudio(Silent) {}      // never touches the audio device
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int load(const std::string& path) override;
    void play(int soundId) override;
    bool isSilent() const { return !open_; }

private:
    bool open_ = false;
    std::vector<ChunkPtr> chunks_;  // sound id n is chunks_[n - 1]; null when silent
};

}  // namespace eng::sdl
