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

    const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }
    std::size_t numChildren() const { return children_.size(); }
    // Destroys every child.
    void clear();

    bool containsPoint(double canvasX, double canvasY) const override;

private:
    friend class DisplayObject;
    void adopt(std::unique_ptr<DisplayObject> child, std::size_t index);
    std::unique_ptr<DisplayObject> detach(DisplayObject& child);
    void moveTo(DisplayObject& child, bool front);

    std::vector<std::unique_ptr<DisplayObject>> children_;
};

}  // namespace eng
