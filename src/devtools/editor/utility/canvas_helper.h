#pragma once

#include <glm/vec2.hpp>

#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/canvas_system.h"

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui

namespace pellwick::ingame::editor::utility {

/// Keeps a canvas's child named "SafeArea" inside the screen's safe area, and watches the screen
/// for changes of orientation, size and safe area (the first helper made watches for all).
class CanvasHelper : public engine::Behaviour {
public:
    static bool isLandscape();
    static engine::Signal<>& onOrientationChange();
    static engine::Signal<>& onResolutionChange();
    /// The first helper's own size.
    static glm::vec2 GetCanvasSize();
    /// The first "SafeArea" panel's size among the helpers, else the canvas size.
    static glm::vec2 GetSafeAreaSize();
    void ApplySafeArea();
    static void OrientationChanged();
    static void ResolutionChanged();
    static void SafeAreaChanged();

protected:
    void Awake() override;
    void Start() override { ApplySafeArea(); }
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(CanvasHelper);

    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::RectTransform> safeAreaTransform;
};

}  // namespace pellwick::ingame::editor::utility
