#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/TouchEvent.h"

namespace eng {

class Group;

// The properties a tween can animate.
enum class TweenProperty { X, Y, XScale, YScale, Alpha, Rotation, Intensity };

// A 2D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct Transform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Transform then(const Transform& parent) const;  // this transform, followed by the parent's
    bool invert(Transform& out) const;
    void apply(double x, double y, double& outX, double& outY) const;
};

// A node of the display tree. Its group owns it; everything else refers to it through a Ref.
// Position is the anchor point in the parent's coordinates (canvas units); rotation is in degrees.
class DisplayObject : public Lifetime {
public:
    enum class Kind { Group, Rect, Image, Sprite, Text };

    virtual ~DisplayObject();
    virtual Kind kind() const = 0;

    float x = 0, y = 0;
    float xScale = 1, yScale = 1;
    float rotation = 0;
    float alpha = 1;
    bool isVisible = true;
    float anchorX = 0.5f, anchorY = 0.5f;  // 0 = left/top edge at (x, y), 1 = right/bottom edge

    // Brightness filter: when on, the object is lightened towards white by `intensity` (0 to 1).
    bool hasBrightness = false;
    float intensity = 0;

    // Size before scaling, in the object's own units. Groups report 0 (they have no size of their own).
    virtual float width() const { return 0; }
    virtual float height() const { return 0; }

    float& property(TweenProperty p);

    Group* parent() const { return parent_; }
    std::uint64_t id() const { return id_; }
    Ref<DisplayObject> ref() { return Ref<DisplayObject>(this, life()); }
    template <class T>
    Ref<T> refAs() { return Ref<T>(static_cast<T*>(this), life()); }

    // Detaches and destroys this object and its subtree. The pointer is dead afterwards.
    void removeSelf();
    // Moves this object to the top (last drawn) or bottom of its group.
    void toFront();
    void toBack();

    // Touch: the listener returns true when it handled the event.
    void setTouchListener(std::function<bool(const TouchEvent&)> listener) { touchListener_ = std::move(listener); }
    bool hasTouchListener() const { return static_cast<bool>(touchListener_); }
    bool dispatchTouch(const TouchEvent& event);

    // Local transform (position, rotation, scale) and the one from this object to the stage.
    Transform localTransform() const;
    Transform worldTransform() const;
    // Visible and every ancestor visible.
    bool isEffectivelyVisible() const;
    // True when the canvas point lies on this object (its own box, or for a group any visible child).
    virtual bool containsPoint(double canvasX, double canvasY) const;

protected:
    DisplayObject();

private:
    friend class Group;
    Group* parent_ = nullptr;
    std::size_t indexInParent_ = 0;  // where it sits among its group's children
    std::uint64_t id_;
    std::function<bool(const TouchEvent&)> touchListener_;
};

}  // namespace eng
