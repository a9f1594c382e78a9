#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Classes/Commons/Best.h"
#include "Classes/Commons/Coin.h"
#include "Classes/Commons/Cover.h"
#include "Classes/Data/AdsManager.h"
#include "Classes/Data/GameAnalytics.h"
#include "Classes/Data/MetaManager.h"
#include "Classes/Data/PropertyManager.h"
#include "Classes/Data/SoundManager.h"
#include "Classes/Data/SpriteManager.h"
#include "Classes/Data/UserManager.h"
#include "engine/Runtime.h"

// The service registry, typed: every shared service under its key in the scene manager's registry.
// Look a service up at the moment of use and keep no reference across scenes.
namespace game::services {

// The ten keys, in the order the logo scene creates and registers them.
inline constexpr std::array<std::string_view, 10> keys{
    "metaManager", "spriteManager", "propertyManager", "userManager", "soundManager",
    "gameAnalytics", "adsManager", "coin", "best", "cover"};

// The service under `key`, or null while it is not registered.
template <class T>
T* find(std::string_view key) {
    return eng::rt().registry().get<T>(key);
}

// The service under `key`; asking for one that does not exist yet is a fault of the caller.
template <class T>
T& get(std::string_view key) {
    if (T* service = find<T>(key)) {
        return *service;
    }
    throw std::logic_error("service not registered: " + std::string(key));
}

inline MetaManager& metaManager() { return get<MetaManager>("metaManager"); }
inline SpriteManager& spriteManager() { return get<SpriteManager>("spriteManager"); }
inline PropertyManager& propertyManager() { return get<PropertyManager>("propertyManager"); }
inline UserManager& userManager() { return get<UserManager>("userManager"); }
inline SoundManager& soundManager() { return get<SoundManager>("soundManager"); }
inline GameAnalytics& gameAnalytics() { return get<GameAnalytics>("gameAnalytics"); }
inline AdsManager& adsManager() { return get<AdsManager>("adsManager"); }
inline Coin& coin() { return get<Coin>("coin"); }
inline Best& best() { return get<Best>("best"); }
inline Cover& cover() { return get<Cover>("cover"); }

// Analytics is the one service asked for before it may exist (error handlers, save-file problems).
inline GameAnalytics* findGameAnalytics() { return find<GameAnalytics>("gameAnalytics"); }

}  // namespace game::services
