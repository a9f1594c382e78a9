#include "engine/ImageSheet.h"

#include <algorithm>

namespace eng {

ImageSheet::ImageSheet(Texture texture, int frameWidth, int frameHeight, int frameCount,
                       std::vector<SpriteSequence> sequences, std::vector<int> framesInImage)
    : texture_(std::move(texture)),
      frameWidth_(std::max(1, frameWidth)),
      frameHeight_(std::max(1, frameHeight)),
      frameCount_(std::max(1, frameCount)),
      columns_(std::max(1, texture_.width / frameWidth_)),
      sequences_(std::move(sequences)),
      framesInImage_(std::move(framesInImage)) {
    // Every sprite shows some sequence: a sheet given none plays all its frames in order.
    if (sequences_.empty()) {
        SpriteSequence all;
        all.name = "1";
        for (int f = 1; f <= frameCount_; ++f) all.frames.push_back(f);
        sequences_.push_back(std::move(all));
    }
    // A sequence without frames shows frame 1 rather than nothing.
    for (auto& s : sequences_) {
        if (s.frames.empty()) s.frames.push_back(1);
    }
}

const SpriteSequence* ImageSheet::findSequence(const std::string& name) const {
    auto it = std::find_if(sequences_.begin(), sequences_.end(), [&](const auto& s) { return s.name == name; });
    // Points into the sheet's own list; when names repeat, the first one wins.
    return it == sequences_.end() ? nullptr : &*it;
}

FrameRect ImageSheet::frameRect(int frame) const {
    if (frame < 1 || frame > frameCount_) return {};
    int index = frame - 1;
    if (!framesInImage_.empty()) {
        const auto place = std::lower_bound(framesInImage_.begin(), framesInImage_.end(), frame);
        if (place == framesInImage_.end() || *place != frame) return {};
        index = static_cast<int>(place - framesInImage_.begin());
    }
    // A sheet's image may end after the last row its sequences show; the frames below it are empty.
    if (texture_.height > 0 && (index / columns_ + 1) * frameHeight_ > texture_.height) return {};
    const float d = texture_.density;
    auto pixels = [d](int logical) { return static_cast<int>(static_cast<float>(logical) * d + 0.5f); };
    return {pixels((index % columns_) * frameWidth_), pixels((index / columns_) * frameHeight_), pixels(frameWidth_),
            pixels(frameHeight_)};
}

}  // namespace eng
