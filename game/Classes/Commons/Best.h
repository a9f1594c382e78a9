#pragma once

#include <cstdint>

#include "engine/Ref.h"
#include "engine/Text.h"

namespace game {

// The best-score label left of the coin counter: "BEST:" and the saved best score. Lives in the root layer.
class Best {
public:
    Best();

    // Shows the label on top with the saved best score.
    void startPlay();
    // Shows or hides the label on top, keeping the score it shows.
    void setVisible(bool visible);

    std::int64_t count() const { return count_; }
    eng::Text* text() const { return text_.get(); }

private:
    void showCount();

    eng::Ref<eng::Text> text_;
    std::int64_t count_ = 0;
};

}  // namespace game
