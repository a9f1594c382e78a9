#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Group.h"
#include "engine/ImageSheet.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace game {

// The sprite catalogue: every image sheet of the game, handing out new animated sprites. A sheet is
// shared by every sprite of it; its picture is let go once no sprite shows it and no screen keeps it,
// and loaded again when next asked for.
class SpriteManager {
public:
    // Loads every sheet and keeps them all until the first call of keepScreens.
    SpriteManager();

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

private:
    struct Entry {
        std::string name;
        std::weak_ptr<const eng::ImageSheet> sheet;
    };
    std::vector<Entry> sheets_;
    std::vector<std::shared_ptr<const eng::ImageSheet>> keptSheets_;
    std::vector<eng::Texture> keptImages_;
};

}  // namespace game
