#include "engine/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "engine/Group.h"

namespace eng {

namespace {
// Ids are never reused, so a tween or claim keyed by id can never mistake a new object for a removed one.
std::uint64_t nextObjectId = 1;
}  // namespace

Transform Transform::then(const Transform& p) const {
    return {p.a * a + p.c * b, p.b * a + p.d * b, p.a * c + p.c * d, p.b * c + p.d * d,
            p.a * tx + p.c * ty + p.tx, p.b * tx + p.d * ty + p.ty};
}

bool Transform::invert(Transform& out) const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return false;
    const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    out = {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    return true;
}

void Transform::apply(double x, double y, double& outX, double& outY) const {
    outX = a * x + c * y + tx;
    outY = b * x + d * y + ty;
}

DisplayObject::DisplayObject() : id_(nextObjectId++) {}

DisplayObject::~DisplayObject() = default;

float& DisplayObject::property(TweenProperty p) {
    switch (p) {
        case TweenProperty::X: return x;
        case TweenProperty::Y: return y;
        case TweenProperty::XScale: return xScale;
        case TweenProperty::YScale: return yScale;
        case TweenProperty::Alpha: return alpha;
        case TweenProperty::Rotation: return rotation;
        case TweenProperty::Intensity: return intensity;
    }
    return x;
}

void DisplayObject::removeSelf() {
    // The stage and the overlay have no parent: the runtime owns them and they stay.
    if (parent_) parent_->detach(*this);  // the returned owner dies here, and with it this object
}

void DisplayObject::toFront() {
    if (parent_) parent_->moveTo(*this, true);
}

void DisplayObject::toBack() {
    if (parent_) parent_->moveTo(*this, false);
}

bool DisplayObject::dispatchTouch(const TouchEvent& event) {
    if (!touchListener_) return false;
    // A copy, so a listener that removes its own object (or replaces its listener) does not destroy the
    // function while it runs.
    auto listener = touchListener_;
    return listener(event);
}

Transform DisplayObject::localTransform() const {
    const double rad = rotation * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    return {cs * xScale, sn * xScale, -sn * yScale, cs * yScale, x, y};
}

Transform DisplayObject::worldTransform() const {
    Transform world = localTransform();
    for (const Group* g = parent_; g; g = g->parent()) world = world.then(g->localTransform());
    return world;
}

bool DisplayObject::isEffectivelyVisible() const {
    for (const DisplayObject* o = this; o; o = o->parent()) {
        if (!o->isVisible) return false;
    }
    return true;
}

bool DisplayObject::containsPoint(double canvasX, double canvasY) const {
    Transform inverse;
    if (!worldTransform().invert(inverse)) return false;
    double lx = 0, ly = 0;
    inverse.apply(canvasX, canvasY, lx, ly);
    const double w = width(), h = height();
    const double left = -anchorX * w, top = -anchorY * h;
    return lx >= left && lx <= left + w && ly >= top && ly <= top + h;
}

}  // namespace eng
