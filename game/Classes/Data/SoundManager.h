#pragma once

#include <map>
#include <string>

#include "engine/Audio.h"

namespace game {

// The sound effects, loaded once and played by key while the player's sound option is on.
class SoundManager {
public:
    // Copies the sound option and loads every sound of the table, folder by folder.
    SoundManager();

    // Plays the sound once. Silent while sound is off; a key that is not loaded is logged and
    // reported to analytics (only while sound is on) and never fails the caller.
    void sound(const std::string& key);
    // Copies the saved sound option again; sounds already playing go on.
    void refreshOption();

    bool isLoaded(const std::string& key) const { return sounds.count(key) != 0; }

    std::map<std::string, eng::Sound> sounds;
    bool isSound = true;
};

}  // namespace game
