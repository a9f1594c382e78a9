/*
 * Builds every image sheet of the catalogue in the constructor and answers name lookups from that
 * list afterwards. getSprite finds a sheet through sheet() and passes the shared pointer on to the
 * new sprite, so sprites of one name use one sheet. Nothing changes the list after construction,
 * so its order stays that of the catalogue.
 */
#include "Classes/Data/SpriteManager.h"

#include "Classes/Data/SpriteCatalogue.h"
#include "engine/Runtime.h"

namespace game {

SpriteManager::SpriteManager() {
    for (const SpriteCatalogue::Sheet& entry : SpriteCatalogue::sheets()) {
        std::vector<eng::SpriteSequence> sequences;
        sequences.reserve(entry.sequences.size());
        for (const SpriteCatalogue::Sequence& s : entry.sequences) {
            sequences.push_back({s.name, s.frames, static_cast<double>(s.time), s.loopCount});
        }
        auto sheet = std::make_shared<const eng::ImageSheet>(eng::rt().texture(entry.image), entry.frameWidth,
                                                             entry.frameHeight, entry.frameCount,
                                                             std::move(sequences));
        sheets_.push_back({entry.name, std::move(sheet)});
    }
}

// A linear search in loading order: with a duplicate name the first sheet wins, and an unknown
// name gives null, which getSprite passes on.
std::shared_ptr<const eng::ImageSheet> SpriteManager::sheet(const std::string& name) const {
    for (const Entry& entry : sheets_) {
        if (entry.name == name) {
            return entry.sheet;
        }
    }
    return nullptr;
}

std::vector<std::string> SpriteManager::sheetNames() const {
    std::vector<std::string> names;
    for (const Entry& entry : sheets_) {
        names.push_back(entry.name);
    }
    return names;
}

eng::Sprite* SpriteManager::getSprite(const std::string& name, eng::Group* group, float x, float y) {
    auto found = sheet(name);
    if (!found) {
        return nullptr;
    }
    return &eng::rt().newSprite(group, std::move(found), x, y);
}

}  // namespace game
