/*
 * Keeps the effects that loaded in a map by key and plays from it, with the player's sound option
 * cached in a flag, so a changed option takes effect only after refreshOption.
 */
#include "Classes/Data/SoundManager.h"

#include <iostream>

#include "Classes/Data/Services.h"
#include "Classes/Data/SoundTable.h"
#include "engine/Runtime.h"

namespace game {

SoundManager::SoundManager() {
    // The user service must be registered by now, or this lookup throws out of the constructor.
    refreshOption();
    for (const SoundTable::Entry& entry : SoundTable::entries()) {
        // A sound that fails to load gets no entry, so sound() later reports its key as unknown.
        if (auto loaded = eng::rt().audio().load(entry.path())) {
            sounds[entry.key] = *loaded;
        }
    }
}

void SoundManager::refreshOption() {
    const auto& option = services::userManager().getOption("sound");
    isSound = option.is_boolean() ? option.get<bool>() : true;
}

void SoundManager::sound(const std::string& key) {
    if (!isSound) {
        return;
    }
    auto it = sounds.find(key);
    if (it == sounds.end()) {
        std::cerr << "error sound:" << key << '\n';
        if (GameAnalytics* analytics = services::findGameAnalytics()) {
            analytics->error("Debug", "no Sound:" + key);
        }
        return;
    }
    eng::rt().audio().play(it->second);
}

}  // namespace game
