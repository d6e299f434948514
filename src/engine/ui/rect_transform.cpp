/*
 * Derives each rectangle's size and local position from its parent's rectangle, and tells the
 * canvas system when layout or drawing is out of date. A setter stores its values, then `Refresh`
 * recomputes the local position, and `RectChanged` follows if the size, anchors or pivot changed,
 * marking things dirty and passing the change down to the children. The rectangle itself is
 * computed on demand, while the component roles, the subtree's bounds and the canvas drawn on are
 * cached, each with its own flag or version.
 */
#include "engine/ui/rect_transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {

REGISTER_TYPE(RectTransform, Transform) {
    type.FullName("RectTransform");
    type.Field("anchorMin", &RectTransform::_anchorMin);
    type.Field("anchorMax", &RectTransform::_anchorMax);
    type.Field("pivot", &RectTransform::_pivot);
    type.Field("anchoredPosition", &RectTransform::_anchoredPosition);
    type.Field("sizeDelta", &RectTransform::_sizeDelta);
}

void RectTransform::OnFieldsLoaded() {
    Transform::OnFieldsLoaded();
    // Loading writes the fields without the setters, so the work they would do is done here once
    // for all of them.
    Refresh();
    RectChanged();
}

// The dirty marking and the hierarchy and component callbacks do nothing once the transform or its
// object is no longer alive.
bool RectTransform::Tracked() const { return IsAlive() && GetSceneObject().IsAlive(); }

void RectTransform::SetAnchorMin(glm::vec2 anchor) { SetAnchors(anchor, _anchorMax); }

void RectTransform::SetAnchorMax(glm::vec2 anchor) { SetAnchors(_anchorMin, anchor); }

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    if (min == _anchorMin && max == _anchorMax) return;
    _anchorMin = min;
    _anchorMax = max;
    Refresh();
    RectChanged();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    if (pivot == _pivot) return;
    _pivot = pivot;
    Refresh();
    RectChanged();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    if (position == _anchoredPosition) return;
    _anchoredPosition = position;
    // No `RectChanged` here: size and pivot stay as they were, and children are placed relative to
    // the pivot, so their local positions still hold.
    Refresh();
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
    if (size == _sizeDelta) return;
    _sizeDelta = size;
    Refresh();
    RectChanged();
}

void RectTransform::SetOffsetMin(glm::vec2 offset) {
    const glm::vec2 move = offset - OffsetMin();
    if (move == glm::vec2(0)) return;
    _sizeDelta -= move;
    // The pivot moves by its share so that the upper-right corner stays put. With pivot 0.5, size
    // 100 and position 0, raising the minimum from -50 to -30 gives size 80 and position 10; the
    // maximum is still 10 + 40 = 50.
    _anchoredPosition += move * (glm::vec2(1) - _pivot);
    Refresh();
    RectChanged();
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 move = offset - OffsetMax();
    if (move == glm::vec2(0)) return;
    _sizeDelta += move;
    // The mirror case: the lower-left corner stays, so the pivot moves by `_pivot` of the change
    // rather than by the rest of it.
    _anchoredPosition += move * _pivot;
    Refresh();
    RectChanged();
}

void RectTransform::Stretch(glm::vec4 insets) {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    // In a parent 200 wide, insets of 10 left and 30 right give a delta of -40, so a width of 160.
    // With pivot 0.5 the position is 5 - 15 = -10, which puts the edges at 10 and 170.
    _sizeDelta = {-(insets.x + insets.z), -(insets.y + insets.w)};
    // The pivot sits at the same fraction of the inset rectangle as of the parent's.
    _anchoredPosition = {insets.x * (1 - _pivot.x) - insets.z * _pivot.x,
                         insets.y * (1 - _pivot.y) - insets.w * _pivot.y};
    Refresh();
    RectChanged();
}

namespace {

// Without a parent, or under a plain transform, the result is an empty rectangle at the origin:
// anchors then add nothing and the size is the size delta alone. The cast serves `AsRect`'s
// signature; the parent is only read.
Rect ParentRect(const Transform* parent) {
    if (const auto* rect = AsRect(const_cast<Transform*>(parent))) return rect->GetRect();
    return {};
}

}  // namespace

Rect RectTransform::GetRect() const {
    // Asks the parent, which asks its own, up the chain; nothing is cached. For a parent 200 wide,
    // anchors 0.25 to 0.75 and a delta of 20, the width is 120 and, with pivot 0.5, x is -60.
    const Rect parent = ParentRect(Parent());
    const glm::vec2 anchorsSize = (_anchorMax - _anchorMin) * parent.Size();
    const glm::vec2 size = anchorsSize + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

void RectTransform::Refresh() {
    const Rect parent = ParentRect(Parent());
    const glm::vec2 anchorMinPos = parent.Min() + _anchorMin * parent.Size();
    const glm::vec2 anchorMaxPos = parent.Min() + _anchorMax * parent.Size();
    // The reference point lies between the anchors at the pivot's fraction. A parent from -100 to
    // 100 with anchors 0.25 and 0.75 puts them at -50 and 50; pivot 0.5 and an anchored position
    // of 5 give 5.
    const glm::vec2 pivotPos =
        anchorMinPos + (anchorMaxPos - anchorMinPos) * _pivot + _anchoredPosition;
    const glm::vec3 current = LocalPosition();
    // Writes only on a real difference, so a refresh that changes nothing sets off no transform
    // change. Depth is not derived from anchors and is kept.
    if (current.x != pivotPos.x || current.y != pivotPos.y)
        SetLocalPosition({pivotPos.x, pivotPos.y, current.z});
}

void RectTransform::RectChanged() {
    if (!Tracked()) return;
    SetBoundsDirty();
    SetLayoutDirty();
    SetDrawDirty();
    // Inside the layout pass the pass itself places every child; outside it, children follow.
    if (CanvasSystem::InLayout()) return;
    for (size_t i = 0; i < ChildCount(); ++i) {
        RectTransform* child = AsRect(Child(i));
        if (!child) continue;
        child->Refresh();
        // A child whose anchors coincide keeps its size, so its own children need nothing; a
        // stretched one resized, and the change goes on down through it.
        if (child->_anchorMin != child->_anchorMax) child->RectChanged();
    }
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect parent = ParentRect(Parent());
    const float anchorsSize = (_anchorMax[i] - _anchorMin[i]) * parent.Size()[i];
    glm::vec2 delta = _sizeDelta;
    // The delta is what the anchors do not already provide: for 240 in a parent 300 wide with
    // anchors 0 to 1, it is -60.
    delta[i] = size - anchorsSize;
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Axis axis, float inset, float size) {
    const int i = static_cast<int>(axis);
    glm::vec2 anchorMin = _anchorMin, anchorMax = _anchorMax;
    glm::vec2 position = _anchoredPosition, delta = _sizeDelta;
    if (axis == Axis::Horizontal) {
        anchorMin.x = anchorMax.x = 0;
        position.x = inset + size * _pivot.x;
    } else {
        anchorMin.y = anchorMax.y = 1;
        // Measured down from the top edge with y up, hence negative. Inset 10, size 40 and pivot
        // 0.5 give -30, so the rectangle's top lies at -30 + 20 = -10.
        position.y = -inset - size * (1 - _pivot.y);
    }
    delta[i] = size;
    if (anchorMin == _anchorMin && anchorMax == _anchorMax && position == _anchoredPosition &&
        delta == _sizeDelta) {
        return;
    }
    // Compared before the fields are overwritten. A mere move skips `RectChanged`, as in
    // `SetAnchoredPosition`.
    const bool resized = anchorMin != _anchorMin || anchorMax != _anchorMax || delta != _sizeDelta;
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _anchoredPosition = position;
    _sizeDelta = delta;
    Refresh();
    if (resized) RectChanged();
}

void RectTransform::SetLayoutDirty() {
    // Requests made during the layout pass are dropped, not kept for later.
    if (!Tracked() || CanvasSystem::InLayout()) return;
    // The layout root: the highest rectangle up a chain of parents whose groups place children.
    RectTransform* root = this;
    for (RectTransform* parent = AsRect(Parent()); parent; parent = AsRect(parent->Parent())) {
        const LayoutGroup* group = parent->GetRoles().layoutGroup;
        // The climb ends at the first parent without an enabled group. If a row sits in a column
        // and both have groups, a change in a cell of the row queues the column.
        if (!group || !group->Enabled()) break;
        root = parent;
    }
    // The flag keeps a root from being queued again, however many of its descendants change.
    if (root->_layoutQueued) return;
    root->_layoutQueued = true;
    CanvasSystem::QueueLayout(*root);
}

void RectTransform::SetDrawDirty() {
    if (!Tracked()) return;
    // Looking up the canvas is repeated only when the epoch has moved on, so frequent redraw
    // requests stay cheap.
    if (_layerEpoch != CanvasSystem::HierarchyEpoch()) {
        _layer = CanvasSystem::LayerOf(*this);
        _layerEpoch = CanvasSystem::HierarchyEpoch();
    }
    CanvasSystem::MarkLayerDirty(_layer);
}

void RectTransform::SetBoundsDirty() {
    _boundsDirty = true;
    // Stops at the first dirty ancestor, as those above were marked along with it. This holds
    // because `SubtreeBounds` clears a rectangle only after its active child rectangles.
    for (RectTransform* up = AsRect(Parent()); up && !up->_boundsDirty; up = AsRect(up->Parent()))
        up->_boundsDirty = true;
}

void RectTransform::OnTransformChanged() { SetDrawDirty(); }

void RectTransform::OnLocalTransformChanged() {
    // Bounds are in local space, so moving this rectangle leaves its own valid and makes its
    // parent's stale.
    if (RectTransform* parent = AsRect(Parent())) parent->SetBoundsDirty();
}

void RectTransform::OnHierarchyChanged() {
    if (!Tracked()) return;
    // Told before `RectChanged` asks which canvas to redraw. `Refresh` is needed because the
    // parent, and so the rectangle the anchors refer to, may be a new one.
    CanvasSystem::HierarchyChanged();
    Refresh();
    RectChanged();
}

void RectTransform::OnComponentsChanged() {
    if (!Tracked()) return;
    // Read now, as the object is made, rather than when a later frame first draws it.
    GetRoles();
    SetBoundsDirty();
    SetLayoutDirty();
    SetDrawDirty();
    // An activated or deactivated child takes or leaves room in its parent's layout.
    if (RectTransform* parent = AsRect(Parent())) {
        parent->SetBoundsDirty();
        parent->SetLayoutDirty();
    }
}

const RectTransform::Roles& RectTransform::GetRoles() const {
    const SceneObject& object = GetSceneObject();
    // The pointers gathered here are good for one version of the component list, so callers should
    // not hold on to them across a change of components.
    if (_rolesVersion == object.ComponentsVersion()) return _roles;
    _rolesVersion = object.ComponentsVersion();
    // In place: the lists keep their room when the object's components change again.
    _roles.graphics.clear();
    _roles.layoutSources.clear();
    _roles.layoutGroup = nullptr;
    _roles.fitter = nullptr;
    _roles.element = nullptr;
    _roles.group = nullptr;
    _roles.mask = nullptr;
    _roles.canvas = nullptr;
    // Graphics and layout sources are gathered in component order; for each of the other roles the
    // first match wins. One component may fill several roles.
    for (Component* component : object.Components()) {
        if (auto* graphic = dynamic_cast<Graphic*>(component)) _roles.graphics.push_back(graphic);
        if (auto* source = dynamic_cast<LayoutSource*>(component))
            _roles.layoutSources.push_back({dynamic_cast<Behaviour*>(component), source});
        if (!_roles.layoutGroup) _roles.layoutGroup = dynamic_cast<LayoutGroup*>(component);
        if (!_roles.fitter) _roles.fitter = dynamic_cast<ContentSizeFitter*>(component);
        if (!_roles.element) _roles.element = dynamic_cast<LayoutElement*>(component);
        if (!_roles.group) _roles.group = dynamic_cast<CanvasGroup*>(component);
        if (!_roles.mask) _roles.mask = dynamic_cast<Mask*>(component);
        if (!_roles.canvas) _roles.canvas = dynamic_cast<Canvas*>(component);
    }
    return _roles;
}

const Rect& RectTransform::SubtreeBounds() const {
    if (!_boundsDirty) return _subtreeBounds;
    const Rect own = GetRect();
    glm::vec2 low = own.Min(), high = own.Max();
    for (size_t i = 0; i < ChildCount(); ++i) {
        const RectTransform* child = AsRect(Child(i));
        // Inactive children are left out with all that is below them, so `ActiveSelf` is enough at
        // each level.
        if (!child || !child->GetSceneObject().ActiveSelf()) continue;
        const Rect inner = child->SubtreeBounds();
        // Scale applies first, then rotation about the child's pivot, then the move into this
        // rectangle's space.
        const glm::mat4 local = glm::translate(glm::mat4(1), child->LocalPosition()) *
                                glm::mat4_cast(child->LocalRotation()) *
                                glm::scale(glm::mat4(1), child->LocalScale());
        const glm::vec2 corners[4] = {inner.Min(),
                                      {inner.x, inner.y + inner.height},
                                      inner.Max(),
                                      {inner.x + inner.width, inner.y}};
        // All four corners are needed because a rotated child's extremes may lie at any of them: a
        // square of 100 turned by 45 degrees spans about 141 on both axes.
        for (const glm::vec2& corner : corners) {
            const glm::vec4 p = local * glm::vec4(corner, 0, 1);
            low = glm::min(low, glm::vec2(p));
            high = glm::max(high, glm::vec2(p));
        }
    }
    _subtreeBounds = {low.x, low.y, high.x - low.x, high.y - low.y};
    _boundsDirty = false;
    return _subtreeBounds;
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = GetRect();
    const glm::mat4& m = LocalToWorld();
    const auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
            at(r.x + r.width, r.y)};
}

glm::vec2 RectTransform::WorldToLocal(glm::vec2 point) const {
    // The base must be named, since this overload hides the one without arguments that returns the
    // matrix. The point is taken at depth 0 and the resulting depth is dropped.
    const glm::vec4 local = Transform::WorldToLocal() * glm::vec4(point, 0, 1);
    return {local.x, local.y};
}

}  // namespace engine::ui
