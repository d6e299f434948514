#pragma once

#include <array>

#include <glm/glm.hpp>

namespace engine {
namespace ui {
class RectTransform;
}
namespace render {
class Camera;
}
}  // namespace engine

namespace pellwick::extensions {

/// The edges of a UI rectangle in world (canvas) space.
class RectTransformExtensions {
public:
    static float MinX(const engine::ui::RectTransform& r);
    static float MinY(const engine::ui::RectTransform& r);
    static float MaxX(const engine::ui::RectTransform& r);
    static float MaxY(const engine::ui::RectTransform& r);

private:
    static std::array<glm::vec3, 4> GetCorners(const engine::ui::RectTransform& r);
};

/// Whether a UI rectangle shows on screen, and its four edges set by their insets from the
/// anchors. The corners are compared with the camera's pixel rectangle as they stand, which
/// holds for canvases drawn over the screen. Main thread only.
class ShellRectTransformExtensions {
public:
    /// On the screen, for a rectangle of a canvas (drawn over every camera); otherwise from the
    /// main camera, and false when there is none.
    static bool IsFullyVisible(const engine::ui::RectTransform* r);
    static bool IsVisible(const engine::ui::RectTransform* r);
    static bool IsFullyVisibleFrom(const engine::ui::RectTransform* r,
                                   const engine::render::Camera& camera);
    static bool IsVisibleFrom(const engine::ui::RectTransform* r,
                              const engine::render::Camera& camera);

    static void SetLeft(engine::ui::RectTransform& r, float left);
    static void SetRight(engine::ui::RectTransform& r, float right);
    static void SetTop(engine::ui::RectTransform& r, float top);
    static void SetBottom(engine::ui::RectTransform& r, float bottom);

private:
    static int CountCornersVisibleFrom(const engine::ui::RectTransform* r,
                                       const engine::render::Camera& camera);
};

}  // namespace pellwick::extensions
