/*
 * Plays stored interleaved stereo sounds: add() keeps one and returns its id, counted from 1,
 * start() begins a voice on that id, and render() sums the voices, drops the finished ones and
 * passes the sum through the limiter.
 */
#include "engine/Mixer.h"

#include <algorithm>
#include <utility>

namespace eng {

int Mixer::add(std::vector<float> stereo) {
    if (stereo.size() % 2 != 0) stereo.pop_back();
    sounds_.push_back(std::move(stereo));
    return static_cast<int>(sounds_.size());
}

bool Mixer::start(int id) {
    if (id < 1 || id > static_cast<int>(sounds_.size())) return false;
    if (static_cast<int>(voices_.size()) >= kVoices) return false;
    voices_.push_back({static_cast<std::size_t>(id - 1), 0});
    return true;
}

void Mixer::render(float* stereo, std::size_t frames) {
    const std::size_t samples = 2 * frames;
    std::fill(stereo, stereo + samples, 0.0f);
    for (Voice& voice : voices_) {
        const std::vector<float>& sound = sounds_[voice.sound];
        // The cap keeps voice.at from passing the sound's end, so this unsigned subtraction cannot
        // wrap.
        const std::size_t count = std::min(samples, sound.size() - voice.at);
        for (std::size_t i = 0; i < count; ++i) stereo[i] += sound[voice.at + i];
        voice.at += count;
    }
    std::erase_if(voices_, [this](const Voice& v) { return v.at >= sounds_[v.sound].size(); });
    limiter_.process(stereo, frames);
}

}  // namespace eng
