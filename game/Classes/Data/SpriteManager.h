#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Data/SpriteCatalogue.h"
#include "engine/Group.h"
#include "engine/ImageSheet.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace game {

// The sprite catalogue: every image sheet of the game, handing out new animated sprites. A sheet is
// shared by every sprite of it; its picture is let go once no sprite shows it and no screen keeps it,
// and loaded again when next asked for. Each picture is loaded as fine as the layout draws it.
class SpriteManager {
public:
    // Loads every sheet (of the languages' sheets only the game's language's, once it is known) and
    // keeps them all until the first call of keepScreens.
    SpriteManager();

    // A picture of the bundle loaded for the size a layout of `layoutScale` (MetaManager::pictureScale)
    // draws it at, which a phone's layout draws at `phoneScale`: what the logo screen loads ahead, the
    // sheets and the pictures shown whole share.
    static eng::Texture loadPicture(const std::string& image, double phoneScale, double layoutScale);
    // A picture the game shows whole (the continue board's), loaded for this layout.
    eng::Texture picture(const SpriteCatalogue::Picture& picture) const;

    // A new sprite of sheet `name` at (x, y) in `group`, or in the root layer when `group` is null.
    // The caller owns it through its group. Null when no sheet has that name.
    eng::Sprite* getSprite(const std::string& name, eng::Group* group, float x, float y);

    // The sheet of that name, loaded if no one holds it now, or null.
    std::shared_ptr<const eng::ImageSheet> sheet(const std::string& name);
    // Sheet names in catalogue order.
    std::vector<std::string> sheetNames() const;

    // Keeps the pictures of these screens loaded (until the next call), shown or not: a screen keeps
    // its own and those of the screens it leads to, so that no frame of theirs waits for a decode.
    // What the earlier call kept and this one does not is let go once nothing shows it.
    void keepScreens(const std::vector<std::string>& screens);

    // Keeps these screens' pictures and calls `then` once they are decoded, or at the deadline: a
    // change of screen waits so that the next screen's first frame finds its pictures.
    static constexpr double decodeDeadlineMs = 1500;
    void whenScreensDecoded(const std::vector<std::string>& screens, std::function<void()> then);

private:
    struct Entry {
        std::string name;
        std::weak_ptr<const eng::ImageSheet> sheet;
    };
    std::vector<Entry> sheets_;
    std::vector<std::shared_ptr<const eng::ImageSheet>> keptSheets_;
    std::vector<eng::Texture> keptImages_;

    // The game's language once the save data knows it; empty before.
    static std::string language();
    // The layout service's picture scale; a phone's without it.
    static double layoutScale();
};

}  // namespace game
