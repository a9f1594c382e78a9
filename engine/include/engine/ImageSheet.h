#pragma once

#include <string>
#include <vector>

#include "engine/Texture.h"

namespace eng {

// A rectangle of the texture's file pixels.
struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// An animation of a sheet: its frames (sheet frame numbers, from 1), the time of one pass in ms and the
// loop count (0 = for ever, 1 = once and stop on the last frame). Numbered sequences are named "1", "2"...
struct SpriteSequence {
    std::string name;
    std::vector<int> frames;
    double time = 100;
    int loopCount = 0;
};

// One picture cut into equal frames numbered from 1 in reading order, with its named sequences. The
// picture may hold only some of the frames (those its sequences show), side by side in reading order:
// `framesInImage` lists them ascending; empty means it holds every frame in its place.
class ImageSheet {
public:
    ImageSheet(Texture texture, int frameWidth, int frameHeight, int frameCount,
               std::vector<SpriteSequence> sequences, std::vector<int> framesInImage = {});

    const Texture& texture() const { return texture_; }
    int frameWidth() const { return frameWidth_; }
    int frameHeight() const { return frameHeight_; }
    int frameCount() const { return frameCount_; }
    const std::vector<SpriteSequence>& sequences() const { return sequences_; }
    const SpriteSequence* findSequence(const std::string& name) const;  // nullptr when absent
    // Frame from 1, in the file's pixels (frame size times the texture density); out-of-range frames,
    // frames the image does not hold and frames below its end give an empty rect. The frame grid
    // itself is laid out in logical pixels.
    FrameRect frameRect(int frame) const;

private:
    Texture texture_;
    int frameWidth_, frameHeight_, frameCount_, columns_;
    std::vector<SpriteSequence> sequences_;
    std::vector<int> framesInImage_;
};

}  // namespace eng
