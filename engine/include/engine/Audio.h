#pragma once

#include <optional>
#include <string>

namespace eng {

// The backend's sound device. Sound ids start at 1; 0 means "could not load".
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int load(const std::string& path) = 0;  // absolute path of an MP3 file
    // Plays a loaded sound once from its start on any free channel; several may play at once.
    virtual void play(int soundId) = 0;
};

// A loaded sound effect.
struct Sound {
    int id = 0;
    std::string path;
};

// Loads bundle sounds and plays them.
class Audio {
public:
    explicit Audio(AudioDevice& device, std::string bundleDir) : device_(device), bundleDir_(std::move(bundleDir)) {}
    // `relPath` inside the app bundle ("Res/Sounds/Games/bite1.mp3"); nullopt when it cannot be loaded.
    std::optional<Sound> load(const std::string& relPath);
    void play(const Sound& sound) { device_.play(sound.id); }

private:
    AudioDevice& device_;
    std::string bundleDir_;
};

}  // namespace eng
