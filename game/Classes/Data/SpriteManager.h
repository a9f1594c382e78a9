#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Group.h"
#include "engine/ImageSheet.h"
#include "engine/Sprite.h"

namespace game {

// The sprite catalogue: every image sheet of the game, loaded once, handing out new animated sprites.
class SpriteManager {
public:
    // Loads every sheet of the catalogue, in its order.
    SpriteManager();

    // A new sprite of sheet `name` at (x, y) in `group`, or in the root layer when `group` is null.
    // The caller owns it through its group. Null when no sheet has that name.
    eng::Sprite* getSprite(const std::string& name, eng::Group* group, float x, float y);

    // The loaded sheet of that name, or null.
    std::shared_ptr<const eng::ImageSheet> sheet(const std::string& name) const;
    // Sheet names in loading order.
    std::vector<std::string> sheetNames() const;

private:
    struct Entry {
        std::string name;
        std::shared_ptr<const eng::ImageSheet> sheet;
    };
    std::vector<Entry> sheets_;
};

}  // namespace game
