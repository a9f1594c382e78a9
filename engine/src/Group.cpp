/*
 * Owns child objects in an ordered list, where each child knows its parent and its own index.
 * Detaching leaves a null gap instead of shifting the siblings, so their indices stay right and a
 * loop over the list is not upset. Gaps are closed before the next insert or move, and code that
 * walks the list in between must skip nulls.
 */
#include "engine/Group.h"

#include <algorithm>

namespace eng {

void Group::closeGaps() const {
    if (gaps_ == 0) return;
    std::erase(children_, nullptr);
    gaps_ = 0;
    renumberFrom(0);
}

void Group::renumberFrom(std::size_t first) const {
    for (std::size_t i = first; i < children_.size(); ++i) children_[i]->indexInParent_ = i;
}

void Group::adopt(std::unique_ptr<DisplayObject> child, std::size_t index) {
    closeGaps();
    child->parent_ = this;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    renumberFrom(index);
}

std::unique_ptr<DisplayObject> Group::detach(DisplayObject& child) {
    if (child.parent_ != this) return nullptr;
    const std::size_t index = child.indexInParent_;
    // Confirms that the slot really holds this child before ownership is taken from it.
    if (index >= children_.size() || children_[index].get() != &child) return nullptr;
    std::unique_ptr<DisplayObject> owned = std::move(children_[index]);
    ++gaps_;
    owned->parent_ = nullptr;
    return owned;
}

void Group::moveTo(DisplayObject& child, bool front) {
    move(child, front ? children_.size() : 0);
}

void Group::move(DisplayObject& child, std::size_t index) {
    if (child.parent_ != this) return;
    closeGaps();
    const std::size_t from = child.indexInParent_;
    std::unique_ptr<DisplayObject> owned = std::move(children_[from]);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(from));
    // The index counts places after the child has been taken out. Moving A to 2 in A, B, C, D
    // gives B, C, A, D, and the old size, passed for the front, is clamped to the last place.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
    // Children before the lower of the two places have not shifted.
    renumberFrom(std::min(from, index));
}

void Group::adoptExisting(DisplayObject& child) {
    // A group cannot become its own descendant.
    for (const DisplayObject* o = this; o; o = o->parent()) {
        if (o == &child) return;
    }
    if (!child.parent_) return;  // a root (stage, overlay) is owned by the runtime
    // This also works for a child already in this group: detaching leaves a gap, adopt closes it
    // and clamps the index, and the child ends up last.
    adopt(child.parent_->detach(child), children_.size());
}

void Group::clear() {
    // Moved out first, so the vector is already empty while the children are destroyed.
    auto doomed = std::move(children_);
    children_.clear();
    // The gaps left with the old vector, so the count must start over.
    gaps_ = 0;
    for (auto& c : doomed) {
        if (c) c->parent_ = nullptr;
    }
    doomed.clear();
}

bool Group::containsPoint(double canvasX, double canvasY) const {
    // A group has no area of its own here: it is hit where a visible child is, and an empty one
    // never is.
    return std::any_of(children_.begin(), children_.end(),
                       [&](const auto& c) { return c && c->isVisible && c->containsPoint(canvasX, canvasY); });
}

}  // namespace eng
