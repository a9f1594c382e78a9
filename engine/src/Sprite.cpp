#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Runtime.h"

namespace eng {

Sprite::Sprite(std::shared_ptr<const ImageSheet> sheet)
    : sheet_(std::move(sheet)), sequence_(&sheet_->sequences().front()) {}

void Sprite::setSequence(const std::string& name) {
    const SpriteSequence* seq = sheet_->findSequence(name);
    if (!seq) return;  // callers probe names a sheet may lack; that is not an error
    sequence_ = seq;
    frameIndex_ = 0;
    elapsed_ = 0;
    loopsDone_ = 0;
    playing_ = false;
    finished_ = false;
}

void Sprite::setFrame(int n) {
    const int count = static_cast<int>(sequence_->frames.size());
    frameIndex_ = std::clamp(n, 1, count) - 1;
    elapsed_ = frameIndex_ * frameTime();
    loopsDone_ = 0;
    finished_ = false;
}

void Sprite::play() {
    if (finished_) {
        frameIndex_ = 0;
        elapsed_ = 0;
        loopsDone_ = 0;
        finished_ = false;
    }
    playing_ = true;
    if (Runtime::exists()) Runtime::current().animate(*this);
}

void Sprite::pause() { playing_ = false; }

double Sprite::frameTime() const {
    return sequence_->time / static_cast<double>(sequence_->frames.size());
}

void Sprite::advance(double elapsedMs) {
    if (!playing_ || elapsedMs <= 0) return;
    const int count = static_cast<int>(sequence_->frames.size());
    const double pass = sequence_->time;
    if (pass <= 0) {  // a sequence without time jumps to its end
        frameIndex_ = count - 1;
        if (sequence_->loopCount > 0) {
            playing_ = false;
            finished_ = true;
        }
        return;
    }
    elapsed_ += elapsedMs;
    if (elapsed_ >= pass) {
        const double passes = std::floor(elapsed_ / pass);
        if (sequence_->loopCount > 0 && loopsDone_ + passes >= sequence_->loopCount) {
            // Played to its end: stay on the last frame.
            loopsDone_ = sequence_->loopCount;
            frameIndex_ = count - 1;
            elapsed_ = 0;
            playing_ = false;
            finished_ = true;
            return;
        }
        // An endless sequence does not count its passes, so nothing grows however long it runs.
        if (sequence_->loopCount > 0) loopsDone_ += static_cast<int>(passes);
        elapsed_ -= passes * pass;
    }
    frameIndex_ = std::min(count - 1, static_cast<int>(elapsed_ / frameTime()));
}

int Sprite::sheetFrame() const { return sequence_->frames[static_cast<std::size_t>(frameIndex_)]; }

}  // namespace eng
