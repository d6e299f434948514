#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

/// The root of a tree of canvas objects, drawn over the 3D world. A canvas inside another draws
/// with it, unless it overrides sorting: then it is drawn, and hit, by its own sorting order.
/// A root canvas spans the screen; its scale comes from its CanvasScaler.
class Canvas : public Behaviour {
public:
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { sortingOrder = order; }
    bool OverrideSorting() const { return overrideSorting; }
    void SetOverrideSorting(bool value) { overrideSorting = value; }
    /// Target pixels per canvas unit (set by the scaler, 1 without one).
    float ScaleFactor() const { return _scaleFactor; }
    bool IsRoot() const;
    RectTransform& GetRectTransform() const { return static_cast<RectTransform&>(GetTransform()); }

    /// Sizes a root canvas to the screen of `pixels` at its scaler's scale.
    void FitScreen(glm::vec2 pixels);
    /// Every canvas that is enabled on an active object, in the order they were enabled.
    static const std::vector<Canvas*>& Live();

    int sortingOrder = 0;
    bool overrideSorting = false;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    REFLECT(Canvas);
    float _scaleFactor = 1;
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
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

private:
    REFLECT(CanvasGroup);
};

/// Clips its children (and itself) to its rectangle, for drawing and for hits alike.
class Mask : public Behaviour {
private:
    REFLECT(Mask);
};

}  // namespace engine::ui
