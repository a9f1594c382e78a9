/*
 * Hands out image sheets by name and loads each picture at the scale the layout needs. Every
 * catalogue entry has a weak reference, through which a sheet still in use is found again, while
 * two kept lists hold strong references to what must stay loaded without a sprite. The
 * constructor, getSprite and keepScreens all go through sheet(), which loads only when nobody
 * holds the sheet. A change of screen replaces both kept lists together.
 */
#include "Classes/Data/SpriteManager.h"

#include <algorithm>

#include "Classes/Data/MetaManager.h"
#include "Classes/Data/Services.h"
#include "Classes/Data/UserManager.h"
#include "engine/Runtime.h"

namespace game {

SpriteManager::SpriteManager() {
    // All names go in before the first load, because sheet() answers null for a name it does not
    // find in sheets_.
    for (const SpriteCatalogue::Sheet& entry : SpriteCatalogue::sheets()) {
        sheets_.push_back({entry.name, {}});
    }
    // Every sheet is loaded here, at start-up, and kept until the first screen says what it needs; a
    // language's sheet only once the language is known, and only the game's language's.
    const std::string game = language();
    for (const SpriteCatalogue::Sheet& entry : SpriteCatalogue::sheets()) {
        // While the language is unknown, game is empty and the second test matches nothing: a
        // sheet with an empty language has already passed the first.
        if (entry.language.empty() || entry.language == game) {
            keptSheets_.push_back(sheet(entry.name));
        }
    }
}

eng::Texture SpriteManager::loadPicture(const std::string& image, double phoneScale, double layoutScale) {
    // The two scales multiply: a picture drawn at 0.6 on a phone is requested at 0.3 when the
    // layout scale is 0.5.
    return eng::rt().texture(image, phoneScale * layoutScale);
}

eng::Texture SpriteManager::picture(const SpriteCatalogue::Picture& shown) const {
    return loadPicture(shown.image, shown.drawnScale, layoutScale());
}

double SpriteManager::layoutScale() {
    const auto* layout = services::find<MetaManager>("metaManager");
    return layout ? layout->pictureScale() : 1;
}

std::string SpriteManager::language() {
    const auto* user = services::find<UserManager>("userManager");
    return user ? user->getCurLang() : std::string();
}

std::shared_ptr<const eng::ImageSheet> SpriteManager::sheet(const std::string& name) {
    const auto found = std::find_if(sheets_.begin(), sheets_.end(), [&](const Entry& e) { return e.name == name; });
    if (found == sheets_.end()) {
        return nullptr;
    }
    // A held sheet comes back as it was loaded; the layout scale is read only for a new load.
    if (auto held = found->sheet.lock()) {
        return held;
    }
    // The catalogue has this name, since sheets_ was filled from it, so the pointer is not null.
    const SpriteCatalogue::Sheet& entry = *SpriteCatalogue::find(name);
    std::vector<eng::SpriteSequence> sequences;
    sequences.reserve(entry.sequences.size());
    for (const SpriteCatalogue::Sequence& s : entry.sequences) {
        sequences.push_back({s.name, s.frames, static_cast<double>(s.time), s.loopCount});
    }
    auto loaded = std::make_shared<const eng::ImageSheet>(loadPicture(entry.image, entry.drawnScale, layoutScale()),
                                                          entry.frameWidth,
                                                          entry.frameHeight, entry.frameCount, std::move(sequences),
                                                          entry.shownFrames());
    // Only a weak reference stays here, so the caller has to hold the result or the sheet is freed
    // again.
    found->sheet = loaded;
    return loaded;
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

void SpriteManager::keepScreens(const std::vector<std::string>& screens) {
    // The new set is taken before the old one goes, so a picture both keep is never let go between.
    std::vector<std::shared_ptr<const eng::ImageSheet>> sheets;
    std::vector<eng::Texture> images;
    const std::string game = language();
    for (const std::string& screen : screens) {
        const SpriteCatalogue::ScreenPictures pictures = SpriteCatalogue::screenPictures(screen, game);
        for (const std::string& name : pictures.sheets) {
            // A name without a sheet is skipped. Two screens may share a sheet: the second lookup
            // finds the one already held in the new list.
            if (auto s = sheet(name)) {
                sheets.push_back(std::move(s));
            }
        }
        for (const SpriteCatalogue::Picture& shown : pictures.images) {
            images.push_back(picture(shown));
        }
    }
    // After the swaps the locals hold the old set and release it on return.
    keptSheets_.swap(sheets);
    keptImages_.swap(images);
}

void SpriteManager::whenScreensDecoded(const std::vector<std::string>& screens, std::function<void()> then) {
    // The new pictures are requested first, so that the wait that follows covers them.
    keepScreens(screens);
    eng::rt().whenPicturesDecoded(decodeDeadlineMs, std::move(then));
}

}  // namespace game
