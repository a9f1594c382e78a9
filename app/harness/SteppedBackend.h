#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Backend.h"

namespace harness {

// Stands between a live backend (the window) and the engine so that the run can be played again
// exactly on the headless clock. The engine's clock only moves when `step` is called, once before
// each frame, and then in the headless clock's whole 1/60 ms ticks: whatever the game reads during a
// frame or while events arrive is the same number a replay reads. Every sound played is logged by
// name, as the headless audio device does, so both runs show the same sound list.
class SteppedBackend : public eng::Backend {
public:
    explicit SteppedBackend(eng::Backend& live);

    eng::Renderer& renderer() override { return live_.renderer(); }
    eng::AudioDevice& audio() override { return audio_; }
    eng::DeviceInfo deviceInfo() const override { return live_.deviceInfo(); }
    double nowMs() override { return clock_; }

    // Catches the clock up with the live one; returns the ticks it moved (never backwards).
    std::int64_t step();
    std::int64_t ticks() const { return ticks_; }
    // Paths of the sounds played, in order.
    const std::vector<std::string>& playedSounds() const { return audio_.played; }

private:
    struct LoggingAudio : eng::AudioDevice {
        explicit LoggingAudio(eng::AudioDevice& device) : device(device) {}
        int load(const std::string& path) override;
        void play(int soundId) override;
        eng::AudioDevice& device;
        std::vector<std::pair<int, std::string>> loaded;  // our id n is loaded[n - 1]: the device's id, the path
        std::vector<std::string> played;
    };

    eng::Backend& live_;
    LoggingAudio audio_;
    std::int64_t ticks_ = 0;
    double clock_ = 0;
};

}  // namespace harness
