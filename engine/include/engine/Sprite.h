#pragma once

#include <memory>
#include <string>

#include "engine/DisplayObject.h"
#include "engine/ImageSheet.h"

namespace eng {

// An animated sprite of an image sheet. A new sprite shows frame 1 of the sheet's first sequence and
// does not play until told. The sheet is shared and outlives every sprite made from it.
class Sprite : public DisplayObject {
public:
    explicit Sprite(std::shared_ptr<const ImageSheet> sheet);
    Kind kind() const override { return Kind::Sprite; }
    float width() const override { return static_cast<float>(sheet_->frameWidth()); }
    float height() const override { return static_cast<float>(sheet_->frameHeight()); }

    // Switches to a sequence and shows its frame 1 (stops playing). A name the sheet lacks changes nothing.
    void setSequence(const std::string& name);
    void setSequence(int number) { setSequence(std::to_string(number)); }
    // Shows the n-th frame (from 1) of the current sequence; past its last frame keeps the last.
    void setFrame(int n);
    // Plays the current sequence from the current frame; a sequence that played once to its end
    // starts again from frame 1.
    void play();
    void pause();
    // Advances the animation by elapsed ms (the runtime calls this for every playing sprite).
    void advance(double elapsedMs);

    bool isPlaying() const { return playing_; }
    const std::string& sequence() const { return sequence_->name; }
    int frame() const { return frameIndex_ + 1; }  // index within the sequence, from 1
    int sheetFrame() const;                        // the sheet frame number shown
    const ImageSheet& sheet() const { return *sheet_; }

    Color tint{1, 1, 1, 1};

private:
    friend class Runtime;
    double frameTime() const;  // one frame's share of the sequence's time

    std::shared_ptr<const ImageSheet> sheet_;
    const SpriteSequence* sequence_;
    int frameIndex_ = 0;
    double elapsed_ = 0;  // ms into the current run
    int loopsDone_ = 0;
    bool playing_ = false;
    bool finished_ = false;
    bool animated_ = false;  // in the runtime's list of playing sprites
};

}  // namespace eng
