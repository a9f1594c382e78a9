#pragma once

#include "Sound.h"

#include <string>

// The recipe of every sound effect, by sound key.
class SoundArt {
public:
    // The synthesised effect for a key of the sound table, mastered for its kind; an unknown key gives an
    // empty sound.
    static Sound make(const std::string& key);
};
