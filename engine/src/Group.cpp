#include "engine/Group.h"

#include <algorithm>

namespace eng {

void Group::adopt(std::unique_ptr<DisplayObject> child, std::size_t index) {
    child->parent_ = this;
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

std::unique_ptr<DisplayObject> Group::detach(DisplayObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<DisplayObject> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void Group::moveTo(DisplayObject& child, bool front) {
    move(child, front ? children_.size() : 0);
}

void Group::move(DisplayObject& child, std::size_t index) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return;
    std::unique_ptr<DisplayObject> owned = std::move(*it);
    children_.erase(it);
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

void Group::adoptExisting(DisplayObject& child) {
    // A group cannot become its own descendant.
    for (const DisplayObject* o = this; o; o = o->parent()) {
        if (o == &child) return;
    }
    if (!child.parent_) return;  // a root (stage, overlay) is owned by the runtime
    adopt(child.parent_->detach(child), children_.size());
}

void Group::clear() {
    // Moved out first, so the vector is already empty while the children are destroyed.
    auto doomed = std::move(children_);
    children_.clear();
    for (auto& c : doomed) c->parent_ = nullptr;
    doomed.clear();
}

bool Group::containsPoint(double canvasX, double canvasY) const {
    return std::any_of(children_.begin(), children_.end(),
                       [&](const auto& c) { return c->isVisible && c->containsPoint(canvasX, canvasY); });
}

}  // namespace eng
