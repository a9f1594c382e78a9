#pragma once

#include "engine/Audio.h"

namespace eng::web {

// Sound effects through Web Audio. A sound is decoded in the background after it is loaded; the
// browser lets sound out only after the player's first touch, and plays before then are dropped.
class WebAudio : public AudioDevice {
public:
    int load(const std::string& path) override;  // 0 when the file is not in the bundle
    void play(int soundId) override;
};

}  // namespace eng::web
