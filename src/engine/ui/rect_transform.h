#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/scene/transform.h"

namespace engine::ui {

class Canvas;
class CanvasGroup;
class CanvasSystem;
class ContentSizeFitter;
class Graphic;
}  // namespace engine::ui
namespace engine {
class Behaviour;
}
namespace engine::ui {
class LayoutElement;
class LayoutGroup;
class LayoutPass;
class LayoutSource;
class Mask;

/// An axis-aligned rectangle: the lower-left corner and the size, y up.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

/// What the layout pass learnt about a rectangle's wishes on one axis.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

/// The transform of everything on a canvas: a rectangle placed against its parent's by anchors
/// (fractions of the parent's rectangle), a pivot (a fraction of its own), an anchored position
/// (from the anchors' reference point to the pivot) and a size delta (what the rectangle adds
/// to the distance between its anchors). Canvas units, y up.
///
/// The canvas is retained: a rectangle whose size, children, activation or components change
/// marks its layout dirty, and any change of what it shows marks its canvas for redrawing, so a
/// frame in which nothing changed lays out and rebuilds nothing.
class RectTransform : public Transform {
public:
    enum class Axis : uint8_t { Horizontal = 0, Vertical = 1 };

    RectTransform() : Transform(true) {}

    glm::vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(glm::vec2 anchor);
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(glm::vec2 anchor);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(glm::vec2 pivot);
    glm::vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 position);
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(glm::vec2 size);
    /// The lower-left corner's offset from the lower-left anchor, and the upper-right corner's
    /// from the upper-right anchor. Setting one moves that corner alone.
    glm::vec2 OffsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
    void SetOffsetMin(glm::vec2 offset);
    glm::vec2 OffsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2(1) - _pivot); }
    void SetOffsetMax(glm::vec2 offset);
    /// Stretches over the whole parent, inset by the given margins (left, bottom, right, top).
    void Stretch(glm::vec4 insets = {0, 0, 0, 0});

    /// The rectangle in local space: relative to the pivot, in canvas units.
    Rect GetRect() const;
    glm::vec2 Size() const { return GetRect().Size(); }
    /// Sets the size on one axis keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Places the rectangle `inset` from the parent's left (horizontal) or top (vertical) edge,
    /// `size` long on that axis: what a layout group does to its children.
    void SetInsetAndSizeFromParentEdge(Axis axis, float inset, float size);
    /// The corners in world (canvas) space: lower-left, upper-left, upper-right, lower-right.
    std::array<glm::vec3, 4> WorldCorners() const;
    /// A canvas point to this rectangle's local space.
    glm::vec2 WorldToLocal(glm::vec2 point) const;

    /// Re-derives the local position from the parent's rectangle. A rectangle whose size or
    /// pivot changes refreshes its children itself, so callers rarely need this.
    void Refresh();

    /// Asks for the layout of this rectangle's layout root to run before the next frame: call
    /// it when something a layout source reports changed (the setters of the engine's
    /// components do).
    void SetLayoutDirty();
    /// Asks for the canvas this rectangle is drawn on to be drawn anew.
    void SetDrawDirty();

    /// Filled by the layout pass; read by layout groups and fitters.
    LayoutSizes layout[2];

    /// The components the canvas works with, gathered once per change of the component list.
    struct Roles {
        std::vector<Graphic*> graphics;
        struct Source {
            Behaviour* behaviour;
            LayoutSource* source;
        };
        std::vector<Source> layoutSources;
        LayoutGroup* layoutGroup = nullptr;
        ContentSizeFitter* fitter = nullptr;
        LayoutElement* element = nullptr;
        CanvasGroup* group = nullptr;
        Mask* mask = nullptr;
        Canvas* canvas = nullptr;
    };
    const Roles& GetRoles() const;
    /// The rectangle and those of its active descendants, in local space.
    const Rect& SubtreeBounds() const;

private:
    REFLECT(RectTransform);
    friend class CanvasSystem;
    friend class LayoutPass;

    void OnFieldsLoaded() override;
    void OnTransformChanged() override;
    void OnLocalTransformChanged() override;
    void OnHierarchyChanged() override;
    void OnComponentsChanged() override;
    /// The rectangle's size or pivot changed: children move, stretched ones resize.
    void RectChanged();
    void SetBoundsDirty();
    bool Tracked() const;

    mutable Roles _roles;
    mutable uint32_t _rolesVersion = ~0u;
    mutable Rect _subtreeBounds;
    mutable bool _boundsDirty = true;
    bool _layoutQueued = false;
    // The canvas drawn with, cached until the hierarchy or the canvases change.
    mutable Canvas* _layer = nullptr;
    mutable uint32_t _layerEpoch = 0;

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _anchoredPosition{0, 0};
    glm::vec2 _sizeDelta{100, 100};
};

/// The rectangle of a canvas transform, or null for a plain one; no cast.
inline RectTransform* AsRect(Transform* transform) {
    return transform && transform->IsRectTransform() ? static_cast<RectTransform*>(transform)
                                                     : nullptr;
}

}  // namespace engine::ui
