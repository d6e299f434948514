#include "engine/ui/rect_transform.h"

#include <glm/glm.hpp>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"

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
    Refresh();
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) {
    _anchorMin = anchor;
    Refresh();
}

void RectTransform::SetAnchorMax(glm::vec2 anchor) {
    _anchorMax = anchor;
    Refresh();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    _anchorMin = min;
    _anchorMax = max;
    Refresh();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
    _pivot = pivot;
    Refresh();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) {
    _anchoredPosition = position;
    Refresh();
}

void RectTransform::SetSizeDelta(glm::vec2 size) {
    _sizeDelta = size;
    Refresh();
}

void RectTransform::SetOffsetMin(glm::vec2 offset) {
    const glm::vec2 move = offset - OffsetMin();
    _sizeDelta -= move;
    _anchoredPosition += move * (glm::vec2(1) - _pivot);
    Refresh();
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 move = offset - OffsetMax();
    _sizeDelta += move;
    _anchoredPosition += move * _pivot;
    Refresh();
}

void RectTransform::Stretch(glm::vec4 insets) {
    _anchorMin = {0, 0};
    _anchorMax = {1, 1};
    _sizeDelta = {-(insets.x + insets.z), -(insets.y + insets.w)};
    // The pivot sits at the same fraction of the inset rectangle as of the parent's.
    _anchoredPosition = {insets.x * (1 - _pivot.x) - insets.z * _pivot.x,
                         insets.y * (1 - _pivot.y) - insets.w * _pivot.y};
    Refresh();
}

namespace {

Rect ParentRect(const Transform* parent) {
    if (const auto* rect = dynamic_cast<const RectTransform*>(parent)) return rect->GetRect();
    return {};
}

}  // namespace

Rect RectTransform::GetRect() const {
    const Rect parent = ParentRect(Parent());
    const glm::vec2 anchorsSize = (_anchorMax - _anchorMin) * parent.Size();
    const glm::vec2 size = anchorsSize + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

void RectTransform::Refresh() {
    const Rect parent = ParentRect(Parent());
    const glm::vec2 anchorMinPos = parent.Min() + _anchorMin * parent.Size();
    const glm::vec2 anchorMaxPos = parent.Min() + _anchorMax * parent.Size();
    const glm::vec2 pivotPos =
        anchorMinPos + (anchorMaxPos - anchorMinPos) * _pivot + _anchoredPosition;
    const glm::vec3 current = LocalPosition();
    if (current.x != pivotPos.x || current.y != pivotPos.y)
        SetLocalPosition({pivotPos.x, pivotPos.y, current.z});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect parent = ParentRect(Parent());
    const float anchorsSize = (_anchorMax[i] - _anchorMin[i]) * parent.Size()[i];
    _sizeDelta[i] = size - anchorsSize;
    Refresh();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Axis axis, float inset, float size) {
    const int i = static_cast<int>(axis);
    if (axis == Axis::Horizontal) {
        _anchorMin.x = _anchorMax.x = 0;
        _anchoredPosition.x = inset + size * _pivot.x;
    } else {
        _anchorMin.y = _anchorMax.y = 1;
        _anchoredPosition.y = -inset - size * (1 - _pivot.y);
    }
    _sizeDelta[i] = size;
    Refresh();
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    const Rect r = GetRect();
    const glm::mat4& m = LocalToWorld();
    const auto at = [&](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0, 1)); };
    return {at(r.x, r.y), at(r.x, r.y + r.height), at(r.x + r.width, r.y + r.height),
            at(r.x + r.width, r.y)};
}

glm::vec2 RectTransform::WorldToLocal(glm::vec2 point) const {
    const glm::vec4 local = Transform::WorldToLocal() * glm::vec4(point, 0, 1);
    return {local.x, local.y};
}

}  // namespace engine::ui
