#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Graphic;

/// The root of a tree of canvas objects, drawn over the 3D world. A canvas inside another draws
/// with it, unless it overrides sorting: then it is drawn, and hit, by its own sorting order.
/// A root canvas spans the screen; its scale comes from its CanvasScaler.
class Canvas : public Behaviour {
public:
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool value);
    /// Target pixels per canvas unit (set by the scaler, 1 without one).
    float ScaleFactor() const { return _scaleFactor; }
    bool IsRoot() const;
    RectTransform& GetRectTransform() const { return static_cast<RectTransform&>(GetTransform()); }

    /// Sizes a root canvas to the screen of `pixels` at its scaler's scale.
    void FitScreen(glm::vec2 pixels);
    /// Every canvas that is enabled on an active object, in the order they were enabled.
    static const std::vector<Canvas*>& Live();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;

private:
    REFLECT(Canvas);
    friend class CanvasSystem;
    friend void ReserveDrawing(RectTransform& part, size_t quads);

    /// A graphic that takes hits, as the last rebuild of this canvas found it.
    struct HitTarget {
        Ref<Graphic> graphic;
        render::ClipRect clip;
        bool blocks = true;
    };

    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1;
    // What this canvas drew and what takes hits on it, kept until something in it changes.
    render::DrawList _drawList;
    std::vector<HitTarget> _hits;
    bool _quadsDirty = true;
    bool _hitsDirty = true;
    float _builtScale = 0;
    glm::vec2 _builtScreen{0, 0};
    // The screen the hit targets were built for: without drawing (no window) only they are
    // built, and they must not count as stale because no quads were.
    float _hitsScale = 0;
    glm::vec2 _hitsScreen{0, 0};
    uint32_t _builtAtlas = 0;
    // Quads that parts about to show asked room for beyond what the last rebuild drew.
    size_t _roomAsked = 0;
};

/// Scales a root canvas so that its reference resolution fills the screen: by the width, by the
/// height or a blend in between (in log space, so that a screen twice as tall as wide is
/// treated the same either way).
class CanvasScaler : public Behaviour {
public:
    enum class Mode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };
    float ScaleFor(glm::vec2 pixels) const;

    Mode mode = Mode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;  // 0 matches the width, 1 the height
    float scaleFactor = 1;            // for ConstantPixelSize

private:
    REFLECT(CanvasScaler);
};

/// Fades, disables and lets pointer hits through a whole subtree.
class CanvasGroup : public Behaviour {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool value);
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsLoaded() override;

private:
    REFLECT(CanvasGroup);
    void Changed();
    void RefreshSelectables();

    float _alpha = 1;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

/// Clips its children (and itself) to its rectangle, for drawing and for hits alike. What lies
/// wholly outside is culled with its whole subtree.
class Mask : public Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(Mask);
};

}  // namespace engine::ui
