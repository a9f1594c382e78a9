#pragma once

#include "Classes/Data/LayoutShapes.h"
#include "engine/Rect.h"
#include "engine/Ref.h"

namespace game {

class MetaManager;

// The light-grey layer that dims the screen below a board, and the blue panel every board is drawn on.
// Lives in the root layer; both start hidden.
class Cover {
public:
    static constexpr double fadeMs = 500;

    Cover();

    // The blue panel: three quarters of the play field wide and as high, around its centre. Boards
    // keep their pictures and texts inside it.
    static LayoutRect panel(const MetaManager& meta);

    // Fades the layer in or out over 500 ms and shows or hides the panel.
    void setCoverVisible(bool show);

    eng::Rect* cover() const { return cover_.get(); }
    eng::Rect* base() const { return base_.get(); }

private:
    eng::Ref<eng::Rect> cover_;
    eng::Ref<eng::Rect> base_;
};

}  // namespace game
