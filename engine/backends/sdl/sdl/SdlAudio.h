#pragma once

#include <memory>
#include <string>

#include "engine/Audio.h"
#include "engine/Mixer.h"

namespace eng::sdl {

// Sound effects through the audio device: SDL_mixer decodes each sound to the device's rate, and the
// game's own Mixer (the one a headless run's recording uses) adds the playing effects up and limits
// the sum, fed to the device from SDL_mixer's music hook. Without an audio device the game stays
// silent but runs on: sounds still "load" (their files must exist) and playing them does nothing.
class SdlAudio : public AudioDevice {
public:
    struct Silent {};

    SdlAudio();                       // opens the audio device if there is one
    explicit SdlAudio(Silent) {}      // never touches the audio device
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    int load(const std::string& path) override;
    void play(int soundId) override;
    bool isSilent() const { return !mixer_; }
    int playing() const;  // effects sounding now

private:
    static void fill(void* self, unsigned char* stream, int bytes);

    std::unique_ptr<Mixer> mixer_;  // null when silent
    int channels_ = 2;              // of the device
    int loaded_ = 0;                // ids handed out while silent
};

}  // namespace eng::sdl
