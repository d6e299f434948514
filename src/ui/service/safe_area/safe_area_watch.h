#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/canvas_system.h"

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui

namespace pellwick::safe_area {

class ASafeAreaCanvas;

/// The one watcher of the screen for canvases that keep a child named "SafeArea" inside the
/// safe area: it knows the live canvases of one kind in the order they were made, lets the first
/// of them watch the screen each frame for a change of orientation, safe area or size, logs each
/// change, fits every canvas's panel again when the safe area moves, and answers the sizes as
/// laid out. Main thread only.
class SafeAreaWatch {
public:
    /// Sets `panel`'s anchors to the safe area's share of the screen; nothing without a panel.
    static void Fit(engine::ui::RectTransform* panel);

    void Add(ASafeAreaCanvas& canvas);
    void Remove(const ASafeAreaCanvas& canvas);
    /// Once a frame from each canvas: the first live one watches for all.
    void Update(const ASafeAreaCanvas& canvas);
    void OrientationChanged();
    void SafeAreaChanged();
    void ResolutionChanged();

    /// The first canvas's own size; (0, 0) without one.
    glm::vec2 CanvasSize();
    /// The first "SafeArea" panel's size among the canvases, in the order they were made; the
    /// canvas size without any.
    glm::vec2 SafeAreaSize();
    bool IsLandscape() const { return _isLandscape; }

    engine::Signal<> onOrientationChange;
    engine::Signal<> onResolutionChange;

private:
    std::vector<engine::Ref<ASafeAreaCanvas>>& Helpers();

    std::vector<engine::Ref<ASafeAreaCanvas>> _helpers;
    bool _isLandscape = false;
    bool _screenChangeVarsInitialized = false;
    engine::ui::Screen::Orientation _lastOrientation = engine::ui::Screen::Orientation::Portrait;
    glm::vec2 _lastResolution{0, 0};
    engine::ui::Rect _lastSafeArea{};
};

/// A canvas whose child "SafeArea" is kept inside the screen's safe area by the watcher of its
/// kind (`Watch`), which its statics front. Fitted as it starts and whenever the safe area
/// moves; a canvas without such a child is watched and never fitted.
class ASafeAreaCanvas : public engine::Behaviour {
public:
    void ApplySafeArea() { SafeAreaWatch::Fit(safeAreaTransform.Get()); }

    engine::ui::RectTransform* RectTransform() const { return rectTransform.Get(); }
    engine::ui::RectTransform* SafeAreaTransform() const { return safeAreaTransform.Get(); }

protected:
    virtual SafeAreaWatch& Watch() const = 0;
    void Awake() override;
    void Start() override { ApplySafeArea(); }
    void Update() override { Watch().Update(*this); }
    void OnDestroy() override { Watch().Remove(*this); }

private:
    engine::Ref<engine::ui::Canvas> canvas;
    engine::Ref<engine::ui::RectTransform> rectTransform;
    engine::Ref<engine::ui::RectTransform> safeAreaTransform;
};

}  // namespace pellwick::safe_area
