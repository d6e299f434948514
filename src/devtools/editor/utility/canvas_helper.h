#pragma once

#include <glm/vec2.hpp>

#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "ui/service/safe_area/safe_area_watch.h"

namespace pellwick::ingame::editor::utility {

/// Keeps the overlay canvas's child named "SafeArea" inside the screen's safe area, and watches
/// the screen for changes of orientation, size and safe area (the first helper made watches for
/// all), through the overlay's own `safe_area::SafeAreaWatch`.
class CanvasHelper : public safe_area::ASafeAreaCanvas {
public:
    static bool isLandscape() { return Shared().IsLandscape(); }
    static engine::Signal<>& onOrientationChange() { return Shared().onOrientationChange; }
    static engine::Signal<>& onResolutionChange() { return Shared().onResolutionChange; }
    /// The first helper's own size.
    static glm::vec2 GetCanvasSize() { return Shared().CanvasSize(); }
    /// The first "SafeArea" panel's size among the helpers, else the canvas size.
    static glm::vec2 GetSafeAreaSize() { return Shared().SafeAreaSize(); }
    static void OrientationChanged() { Shared().OrientationChanged(); }
    static void ResolutionChanged() { Shared().ResolutionChanged(); }
    static void SafeAreaChanged() { Shared().SafeAreaChanged(); }

protected:
    safe_area::SafeAreaWatch& Watch() const override { return Shared(); }

private:
    REFLECT(CanvasHelper);
    static safe_area::SafeAreaWatch& Shared();
};

}  // namespace pellwick::ingame::editor::utility
