#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::safe_area {

struct ZemsafeareaVersion {
    static constexpr const char* Version = "1.2.0-preview-utils-breakdown.1";
};

/// Smallest insets per edge, in whole pixels.
struct RectOffset {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
};

/// Fits a rectangle to the part of the screen the device leaves free. Each frame it works out
/// the safe rectangle, widens the insets to `_minimumOffset`, ignores the horizontal or
/// vertical insets when told, and sets the rectangle's anchors to it whenever anything that
/// bears on the result changed: the safe area, the screen's size or orientation, the flags, or
/// the root canvas's size, scale or position. Without a canvas above it logs an error and
/// switches itself off.
class ASafeAreaContainer : public engine::Behaviour {
public:
    struct Anchors {
        glm::vec2 anchorMin{0, 0};
        glm::vec2 anchorMax{1, 1};
    };

    /// The insets last applied, truncated to whole pixels.
    RectOffset GetSafeAreaOffset() const;
    bool GetTargetAndRootCanvas();
    void SetConform(bool x, bool y) {
        _conformX = x;
        _conformY = y;
    }
    void SetMinimumOffset(RectOffset offset) { _minimumOffset = offset; }

    engine::Ref<engine::ui::RectTransform> rectTransformTarget;
    engine::Ref<engine::ui::RectTransform> rectTransformCanvas;

protected:
    virtual void UpdateRectTransformTracker() = 0;
    /// In screen pixels from the lower-left corner.
    virtual engine::ui::Rect GetSafeArea() = 0;
    virtual const char* GetContainerName() const = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// The anchors and pivot this container drives, for the developer overlay.
    uint32_t drivenRectTransformTracker = 0;

private:
    REFLECT(ASafeAreaContainer);
    engine::ui::Rect ApplyMinimumOffset(engine::ui::Rect area) const;
    engine::ui::Rect ApplyConform(engine::ui::Rect area) const;
    void ApplySafeArea(engine::ui::Rect area);
    Anchors ConvertSafeAreaToAnchor(engine::ui::Rect area) const;

    engine::ui::Screen::Orientation _lastOrientation =
        engine::ui::Screen::Orientation::AutoRotation;
    bool _lastConformX = true;
    bool _lastConformY = true;
    engine::ui::Rect _lastSafeArea;
    glm::ivec2 _lastScreenSize{0, 0};
    glm::vec2 _lastCanvasSize{0, 0};
    glm::vec3 _lastCanvasLocalScale{0, 0, 0};
    glm::vec3 _lastCanvasLocalPosition{0, 0, 0};
    bool _conformX = true;
    bool _conformY = true;
    RectOffset _minimumOffset;
};

/// A container on the safe area the screen reports.
class SimpleSafeAreaContainer : public ASafeAreaContainer {
protected:
    void UpdateRectTransformTracker() override;
    engine::ui::Rect GetSafeArea() override { return engine::ui::Screen::SafeArea(); }
    const char* GetContainerName() const override { return "SimpleSafeAreaContainer"; }

private:
    REFLECT(SimpleSafeAreaContainer);
};

/// Whether the device has a notch: never on this platform.
struct DeviceNotchChecker {
    static bool HasNotch() { return false; }
};

}  // namespace pellwick::safe_area
