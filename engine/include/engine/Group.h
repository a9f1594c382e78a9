#pragma once

#include <memory>
#include <vector>

#include "engine/DisplayObject.h"

namespace eng {

// A display group: owns its children and draws them in order, first at the bottom.
class Group : public DisplayObject {
public:
    Kind kind() const override { return Kind::Group; }

    // Adds a child on top and returns it; the group owns it from now on.
    template <class T>
    T& insert(std::unique_ptr<T> child) {
        T& ref = *child;
        adopt(std::move(child), children_.size());
        return ref;
    }
    template <class T, class... Args>
    T& add(Args&&... args) { return insert(std::make_unique<T>(std::forward<Args>(args)...)); }
    // Adds a child at `index` (0 = bottom; past the end = top).
    template <class T>
    T& insertAt(std::size_t index, std::unique_ptr<T> child) {
        T& ref = *child;
        adopt(std::move(child), index);
        return ref;
    }
    // Moves one of this group's children to `index` (0 = bottom; past the end = top).
    void move(DisplayObject& child, std::size_t index);

    // Moves an existing object (from any group) into this one, on top.
    void adoptExisting(DisplayObject& child);

    const std::vector<std::unique_ptr<DisplayObject>>& children() const {
        closeGaps();
        return children_;
    }
    std::size_t numChildren() const { return children_.size() - gaps_; }
    // Destroys every child.
    void clear();

    bool containsPoint(double canvasX, double canvasY) const override;

private:
    friend class DisplayObject;
    void adopt(std::unique_ptr<DisplayObject> child, std::size_t index);
    std::unique_ptr<DisplayObject> detach(DisplayObject& child);
    void moveTo(DisplayObject& child, bool front);
    // Closes the gaps left by removed children and renumbers the rest.
    void closeGaps() const;
    void renumberFrom(std::size_t first) const;

    // A removed child leaves an empty slot until the children are next looked at: removing many objects
    // from a crowded group in one frame then costs one pass instead of one pass each.
    mutable std::vector<std::unique_ptr<DisplayObject>> children_;
    mutable std::size_t gaps_ = 0;
};

}  // namespace eng
